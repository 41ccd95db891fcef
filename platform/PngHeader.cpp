/*
 * Checks the signature, the IHDR chunk type at byte 12, and the big-endian width and height at
 * bytes 16 and 20.
 */
#include "platform/PngHeader.h"

#include <cstring>

namespace platform {

namespace {

std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

} // namespace

bool acceptablePngStart(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size test comes first, so the comparisons and reads, up to byte 24, stay inside the
    // bytes.
    if (bytes.size() < kPngHeaderBytes || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return false;
    }
    const std::uint32_t width = bigEndian(bytes.data() + 16);
    const std::uint32_t height = bigEndian(bytes.data() + 20);
    return width >= 1 && height >= 1 && width <= kLargestImageSide && height <= kLargestImageSide;
}

} // namespace platform
