// The effect's level rules: 6 dB per doubling of the level, both ways.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(_WIN32) && defined(__GNUC__)
#include "effect/MingwMath.h"
#endif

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

// exp and log as the platform's library gives them, for a batch of calls (one sample's meters).
// On MinGW a faster way gives the same bits where both processor units round as usual, which is
// checked once here for the whole batch (see MingwMath.h).
class LibraryMath {
public:
    LibraryMath() noexcept {
#if defined(_WIN32) && defined(__GNUC__)
        usualRounding = mingw::roundingAsUsual();
#endif
    }

    [[nodiscard]] double log(double x) const noexcept {
#if defined(_WIN32) && defined(__GNUC__)
        if (double result = 0; usualRounding && mingw::logAsLibrary(x, result)) {
            return result;
        }
#endif
        return std::log(x);
    }

    // For |x| below 2^-60 the exact value lies closer to 1 than any other double, so the result
    // is 1 without asking the library.
    [[nodiscard]] double exp(double x) const noexcept {
        if (std::fabs(x) < 0x1p-60) {
            return 1.0;
        }
#if defined(_WIN32) && defined(__GNUC__)
        if (double result = 0; usualRounding && mingw::expAsLibrary(x, result)) {
            return result;
        }
#endif
        return std::exp(x);
    }

    // A level on the meter scale: the larger of the floor and 6 * log2(level). Zero, negative
    // and vanishing levels read the floor.
    [[nodiscard]] double db(double x) const noexcept {
        if (!(x > kBelowFloor)) {
            return kFloorDb;
        }
        return larger(kFloorDb, 6 * log(x) / 0.6931471805599453);
    }

private:
#if defined(_WIN32) && defined(__GNUC__)
    bool usualRounding = false;
#endif
};

} // namespace level
