// A rectangle of the toolkit's geometry: left, top, right, bottom in 64-bit floats.
// The corners are kept as given; width and height may be negative.
#pragma once

#include "gui/CPoint.h"

#include <algorithm>

namespace VSTGUI {

struct CRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(double l, double t, double r, double b)
        : left(l), top(t), right(r), bottom(b) {}

    constexpr double width() const { return right - left; }
    constexpr double height() const { return bottom - top; }

    constexpr CRect& offset(double dx, double dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }

    // The common area of both; where they do not overlap the result is empty (right = left
    // or bottom = top) rather than inverted.
    constexpr CRect& bound(const CRect& other) {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::max(left, std::min(right, other.right));
        bottom = std::max(top, std::min(bottom, other.bottom));
        return *this;
    }

    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

} // namespace VSTGUI
