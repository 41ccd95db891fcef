// The effect's level rules: 6 dB per doubling of the level, both ways.
#pragma once

#include <cmath>

namespace level {

// The bottom of the meter scale: the level of silence.
inline constexpr double kFloorDb = -400.0;

// Below this level 6 * log2 reads less than -418, so the scale shows its floor; the logarithm
// need not be taken.
inline constexpr double kBelowFloor = 1e-21;

// The larger and the smaller of two values as fmax and fmin give them (a NaN loses), inline.
[[nodiscard]] inline double larger(double a, double b) noexcept {
    return std::isgreater(b, a) || std::isnan(a) ? b : a;
}
[[nodiscard]] inline double smaller(double a, double b) noexcept {
    return std::isless(b, a) || std::isnan(a) ? b : a;
}

// A gain of `db` dB as a factor: 2^(db / 6).
[[nodiscard]] inline double gainOfDb(double db) noexcept {
    return std::pow(2.0, db / 6);
}

// A level on the meter scale: the larger of the floor and 6 * log2(level). Zero, negative and
// vanishing levels read the floor.
[[nodiscard]] inline double dbOf(double x) noexcept {
    if (!(x > kBelowFloor)) {
        return kFloorDb;
    }
    return larger(kFloorDb, 6 * std::log(x) / 0.6931471805599453);
}

// exp(x). For |x| below 2^-60 the exact value lies closer to 1 than any other double, so the
// result is 1 without asking the library.
[[nodiscard]] inline double expOf(double x) noexcept {
    if (std::fabs(x) < 0x1p-60) {
        return 1.0;
    }
    return std::exp(x);
}

} // namespace level
