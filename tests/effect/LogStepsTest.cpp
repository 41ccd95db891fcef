// The Windows build's table of logarithm steps (effect/MingwMath.h) is the one its generator
// (tools/logsteps) writes, and the generator's steps have the properties the logarithm relies on.
#include "tools/logsteps/LogSteps.h"
#include "effect/MingwMath.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using level::mingw::detail::kHalvedFrom;
using level::mingw::detail::kLogSteps;

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

TEST(LogSteps, TheHeaderHoldsTheGeneratorsTable) {
    EXPECT_EQ(kHalvedFrom, logsteps::halvedFrom());
    const auto steps = logsteps::steps();
    ASSERT_EQ(std::size(kLogSteps), steps.size());
    for (std::size_t index = 0; index < steps.size(); ++index) {
        EXPECT_EQ(bits(kLogSteps[index].factor), bits(steps[index].factor)) << index;
        EXPECT_EQ(bits(kLogSteps[index].minusLogHigh), bits(steps[index].minusLogHigh)) << index;
        EXPECT_EQ(bits(kLogSteps[index].minusLogLow), bits(steps[index].minusLogLow)) << index;
    }
}

// Nine bits, exactly 1 at both ends of the table, and every mantissa of a step (halved from the
// step that holds sqrt(2) on) times its factor within 2^-8 of 1.
TEST(LogSteps, EachFactorBringsItsMantissasNearOne) {
    const auto steps = logsteps::steps();
    EXPECT_EQ(steps.front().factor, 1.0);
    EXPECT_EQ(steps.back().factor, 1.0);
    const int halved = logsteps::halvedFrom();
    EXPECT_LE(1 + halved / 256.0, std::sqrt(2.0));
    EXPECT_GT(1 + (halved + 1) / 256.0, std::sqrt(2.0));
    for (int index = 0; index < logsteps::kStepCount; ++index) {
        const double factor = steps[static_cast<std::size_t>(index)].factor;
        EXPECT_EQ(bits(factor) & ((std::uint64_t{1} << 44) - 1), 0u) << index;
        for (const int end : {index, index + 1}) {
            const double mantissa = (1 + end / 256.0) / (index >= halved ? 2 : 1);
            EXPECT_LE(std::fabs(mantissa * factor - 1), 0x1p-8) << index;
        }
    }
}

// The two parts are -ln(c) to far more bits than a double holds: the high part is the nearest
// double, within an ulp of the library's logarithm, the low part below half its ulp, and the sum
// agrees with the logarithm of 64-bit precision to its last bits.
TEST(LogSteps, TheTwoPartsAreMinusTheLogarithm) {
    for (const logsteps::Step& step : logsteps::steps()) {
        const double high = step.minusLogHigh;
        const double low = step.minusLogLow;
        if (step.factor == 1) {
            EXPECT_EQ(high, 0.0);
            EXPECT_EQ(low, 0.0);
            continue;
        }
        const double ulp = std::nextafter(std::fabs(high), INFINITY) - std::fabs(high);
        EXPECT_LE(std::fabs(high + std::log(step.factor)), ulp) << step.factor;
        EXPECT_LE(std::fabs(low), ulp / 2) << step.factor;
        const long double exact = -std::log(static_cast<long double>(step.factor));
        const long double sum = static_cast<long double>(high) + low;
        EXPECT_LE(std::fabs(sum - exact), std::fabs(exact) * 0x1p-61L) << step.factor;
    }
}

} // namespace
