// Conversions of the toolkit's 64-bit coordinates to the platform's integers.
#pragma once

namespace VSTGUI {

// Truncation toward zero. Values outside the integer range (and NaN) become 0 rather than
// undefined.
inline int truncated(double v) {
    if (!(v > -2147483648.0 && v < 2147483648.0)) {
        return 0;
    }
    return int(v);
}

} // namespace VSTGUI
