// PNG pictures written without a compression library: 8-bit RGB rows kept in zlib's stored
// blocks, so that the file is a little larger than the pixels and needs no deflate coder.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vsthost {

// The CRC-32 of PNG chunks (and of zip and gzip): reflected polynomial 0xedb88320, started
// from and finished with all bits inverted. `crc` carries a running value across calls.
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

// The Adler-32 sum that ends a zlib stream.
std::uint32_t adler32(std::span<const std::uint8_t> bytes);

// A whole PNG file of `width` x `height` pixels, given row by row from the top left as
// 0xRRGGBB (the top byte is not used), written as 8-bit RGB without transparency. Empty when
// a side is not positive or `pixels` does not hold width x height values.
std::vector<char> encodePng(int width, int height, std::span<const std::uint32_t> pixels);

} // namespace vsthost
