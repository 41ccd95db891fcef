// libsndfile handles owned by a std::unique_ptr.
#pragma once

#include <sndfile.h>

#include <memory>

namespace vsthost {

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Closed on destruction; release() it and call sf_close to see a closing error.
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

} // namespace vsthost
