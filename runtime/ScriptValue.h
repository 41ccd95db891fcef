// How the script treats its 64-bit values: the store rule, truth and index rounding.
#pragma once

#include <atomic>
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

// Script equality: two values are equal when they differ by less than 0.00001.
[[nodiscard]] inline bool equals(double a, double b) noexcept {
    return std::fabs(a - b) < 0.00001;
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

// A script value that one thread writes while another reads it (a slider that the editor or the
// host sets while the audio thread reads it): every load and every store is one atomic access of
// all 64 bits (a load acquires, a store releases), which on x86-64 is the same plain move an
// ordinary double gets, so no result changes and no thread ever sees half a value.
class SharedValue {
public:
    constexpr SharedValue(double value = 0.0) noexcept : value_(value) {}
    SharedValue(const SharedValue& other) noexcept : value_(other.load()) {}
    SharedValue& operator=(const SharedValue& other) noexcept {
        store(other.load());
        return *this;
    }
    SharedValue& operator=(double value) noexcept {
        store(value);
        return *this;
    }
    operator double() const noexcept { return load(); }

    double load() const noexcept { return value_.load(std::memory_order_acquire); }
    void store(double value) noexcept { value_.store(value, std::memory_order_release); }

private:
    std::atomic<double> value_;
};

} // namespace script
