// The pixels of a 1-pixel aliased line: the stepping line between both end points, end points
// included; a dotted line lights every other one.
#pragma once

#include <cstdlib>

namespace platform {

template <typename Light>
void forEachLinePixel(int x1, int y1, int x2, int y2, bool dotted, Light light) {
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    bool lit = true;
    for (;;) {
        if (lit) {
            light(x1, y1);
        }
        if (dotted) {
            lit = !lit;
        }
        if (x1 == x2 && y1 == y2) {
            break;
        }
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

} // namespace platform
