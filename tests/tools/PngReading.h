// PNG files read back with the platform's own decoder (cairo's on Linux, GDI+ on Windows), so
// that the tool's pictures are checked by a reader that did not write them.
#pragma once

#include "tools/vsthost/common/HostWindow.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vsthost::testing {

// The picture in the file, each pixel 0xRRGGBB; nothing with `error` set when the decoder
// refuses the file.
std::optional<Picture> readPng(const std::filesystem::path& path, std::string& error);

} // namespace vsthost::testing
