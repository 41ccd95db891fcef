// How the script treats its 64-bit values: the store rule, truth and index rounding.
#pragma once

#include <cfloat>
#include <climits>
#include <cmath>

namespace script {

// The store rule of every script variable: a NaN or an infinity is stored as 0; every other
// value, negative zero and subnormals included, is kept as it is.
// One comparison, no branch: a NaN fails it as well as any magnitude beyond the largest double.
[[nodiscard]] inline double stored(double value) noexcept {
    return std::fabs(value) <= DBL_MAX ? value : 0.0;
}

// Script truth: a value counts as true when its magnitude is at least 0.00001.
[[nodiscard]] inline bool isTrue(double value) noexcept {
    return std::fabs(value) >= 0.00001;
}

// Index rounding: 0.0001 away from zero, then truncation towards zero. A NaN or a value
// beyond the 64-bit range gives the most negative integer, as the processor's conversion does.
[[nodiscard]] inline long long roundIndex(double value) noexcept {
    const double moved = value >= 0.0 ? value + 0.0001 : value - 0.0001;
    if (!(std::fabs(moved) < 9223372036854775808.0)) {
        return LLONG_MIN;
    }
    return static_cast<long long>(moved);
}

} // namespace script
