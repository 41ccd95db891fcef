// A point of the toolkit's geometry, in 64-bit floats.
#pragma once

namespace VSTGUI {

struct CPoint {
    double x = 0;
    double y = 0;

    constexpr CPoint() = default;
    constexpr CPoint(double px, double py) : x(px), y(py) {}

    constexpr CPoint& offset(double dx, double dy) {
        x += dx;
        y += dy;
        return *this;
    }

    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

} // namespace VSTGUI
