// Audio files read with libsndfile (the Linux build): handles owned by a std::unique_ptr, and
// the input of a command opened and checked.
#pragma once

#include <sndfile.h>

#include <memory>
#include <optional>
#include <string>

namespace vsthost {

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Closed on destruction; release() it and call sf_close to see a closing error.
using SoundFile = std::unique_ptr<SNDFILE, SoundFileCloser>;

// An input file, opened for reading.
struct InputAudio {
    SoundFile file;
    SF_INFO info{};
};

// The audio file at `path`, opened; nothing with `error` set when it is missing, unreadable, no
// audio, or has more than two channels ("PATH has 3 channels; COMMAND mono or stereo audio",
// with `command` "render takes", say).
std::optional<InputAudio> openInputAudio(const std::string& path, const std::string& command,
                                         std::string& error);

} // namespace vsthost
