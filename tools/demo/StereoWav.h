// Stereo WAV files of 32-bit float samples, read and written whole.
#pragma once

#include "tools/demo/DemoSignal.h"

#include <optional>
#include <string>

namespace demo {

// Writes `signal` as a stereo 32-bit float WAV file; false with `error` set.
bool writeStereoWav(const StereoSignal& signal, const std::string& path, std::string& error);

// Reads a mono or stereo audio file (mono given to both channels); nothing with `error` set.
std::optional<StereoSignal> readStereoWav(const std::string& path, std::string& error);

} // namespace demo
