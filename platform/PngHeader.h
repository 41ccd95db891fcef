// The start of a PNG picture: its signature and header, read before anything is decoded, so
// that no decoder is handed a file that is not a PNG picture or that claims a size no editor
// image comes near (and would make the decoder reserve gigabytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// How many bytes the check needs: the signature and the header chunk up to the height.
inline constexpr std::size_t kPngHeaderBytes = 24;
// The largest side of a picture the editor loads, in pixels.
inline constexpr std::uint32_t kLargestImageSide = 4096;

// Whether the bytes begin a PNG picture whose sides are 1 to kLargestImageSide pixels.
bool acceptablePngStart(std::span<const std::uint8_t> bytes);

} // namespace platform
