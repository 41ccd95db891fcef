// The toolkit's colour: four 8-bit components, alpha 255 meaning opaque.
#pragma once

#include <cstdint>

namespace VSTGUI {

struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    friend constexpr bool operator==(const CColor&, const CColor&) = default;
};

// Where a colour travels as one 32-bit value, red is the lowest byte and alpha the highest:
// 0xff000000 is opaque black.
constexpr std::uint32_t packColor(CColor c) {
    return std::uint32_t(c.red) | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue) << 16 |
           std::uint32_t(c.alpha) << 24;
}

constexpr CColor unpackColor(std::uint32_t v) {
    return CColor{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                  std::uint8_t(v >> 24)};
}

// The drawing platform's order: alpha highest, then red, green, blue lowest.
constexpr std::uint32_t toArgb(CColor c) {
    return std::uint32_t(c.alpha) << 24 | std::uint32_t(c.red) << 16 | std::uint32_t(c.green) << 8 |
           std::uint32_t(c.blue);
}

constexpr CColor fromArgb(std::uint32_t v) {
    return CColor{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v),
                  std::uint8_t(v >> 24)};
}

inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};

} // namespace VSTGUI
