// The audio a screenshot plays instead of the demo signal, read from a file with libsndfile
// (Linux only).
#pragma once

#include "tools/demo/DemoSignal.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vsthost {

// The start of the file at `path`, as much as `seconds` of playing takes (and a block more),
// as a stereo signal at the file's sample rate; a mono file gives both channels. Nothing with
// `error` set when the file is missing, unreadable, not audio, has no frames or more than two
// channels.
std::optional<demo::StereoSignal> readInputSignal(const std::string& path, double seconds,
                                                  std::string& error);

} // namespace vsthost
