// PNG pictures written by the platform's own encoder: cairo's on Linux, GDI+'s on Windows. Both
// compress the pixels (deflate), so a picture of the panel takes a fraction of its raw size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vsthost {

// A whole PNG file of `width` x `height` pixels, given row by row from the top left as
// 0xRRGGBB (the top byte is not used), written as 8-bit RGB without transparency. Empty when
// a side is not positive, `pixels` does not hold width x height values, or the encoder fails.
std::vector<char> encodePng(int width, int height, std::span<const std::uint32_t> pixels);

// Whether `pixels` holds the width x height values of a picture whose sides are positive.
inline bool isWholePicture(int width, int height, std::span<const std::uint32_t> pixels) {
    return width > 0 && height > 0 &&
           pixels.size() / static_cast<std::size_t>(width) == static_cast<std::size_t>(height) &&
           pixels.size() % static_cast<std::size_t>(width) == 0;
}

} // namespace vsthost
