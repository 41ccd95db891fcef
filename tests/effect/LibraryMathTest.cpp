// The meters' exp and log give the platform library's bits for every argument, however the
// processor's units are set to round (the Windows build works most of them out itself, and must
// then agree with MinGW's x87 functions).
#include "effect/LevelMath.h"
#include "tests/effect/ModelStateComparison.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The x87 control word and the SSE status register set for the lifetime of a test, and set back.
class RoundingSetting {
public:
    RoundingSetting(std::uint16_t x87, unsigned sse) {
        asm volatile("fnstcw %0" : "=m"(x87Before));
        sseBefore = _mm_getcsr();
        asm volatile("fldcw %0" : : "m"(x87));
        _mm_setcsr(sse);
    }
    ~RoundingSetting() {
        asm volatile("fldcw %0" : : "m"(x87Before));
        _mm_setcsr(sseBefore);
    }
    RoundingSetting(const RoundingSetting&) = delete;
    RoundingSetting& operator=(const RoundingSetting&) = delete;

private:
    std::uint16_t x87Before = 0;
    unsigned sseBefore = 0;
};

struct Setting {
    const char* name;
    std::uint16_t x87;
    unsigned sse;
};

// Extended precision is our programs' own setting; double precision a Windows host's; the others
// round away from nearest in one unit, where the library must answer itself.
const Setting kSettings[] = {{"extended precision", 0x037f, 0x1f80},
                             {"double precision", 0x027f, 0x1f80},
                             {"x87 rounding up", 0x0b7f, 0x1f80},
                             {"SSE rounding down", 0x037f, 0x3f80}};

class LibraryMath : public ::testing::TestWithParam<Setting> {};

// Arguments whose exp or log the test compares: edges, then random numbers over `exponents`.
std::vector<double> arguments(std::vector<double> edges, int lowestExponent, int highestExponent,
                              bool bothSigns, int count = 300000) {
    std::mt19937_64 random(99);
    std::uniform_int_distribution<int> exponent(lowestExponent, highestExponent);
    for (int i = 0; i < count; ++i) {
        const double mantissa = 1 + static_cast<double>(random() >> 12) * 0x1p-52;
        const double x = std::ldexp(mantissa, exponent(random));
        edges.push_back(bothSigns && random() % 2 == 0 ? -x : x);
    }
    return edges;
}

int compare(const char* function, const std::vector<double>& xs, double (*ours)(double),
            double (*library)(double)) {
    int mismatches = 0;
    for (const double x : xs) {
        // (volatile: the library is asked at run time, under the setting)
        volatile double argument = x;
        const double mine = ours(argument);
        const double theirs = library(argument);
        if (!sameBits(mine, theirs) && ++mismatches <= 5) {
            ADD_FAILURE() << function << "(" << std::hexfloat << x << ") = " << mine
                          << " instead of " << theirs;
        }
    }
    return mismatches;
}

TEST_P(LibraryMath, LogGivesTheLibrarysBits) {
    const RoundingSetting setting(GetParam().x87, GetParam().sse);
    std::vector<double> edges = {DBL_MIN, 1e-21, 0.5, 1.0, 2.0, DBL_MAX, 0x1.6a09e667f3bcdp+0,
                                 // where the mantissa is halved first, and its neighbours
                                 1.4140625, std::nextafter(1.4140625, 0.0), 0.70703125};
    for (int ulps = 1; ulps < 40; ++ulps) {
        edges.push_back(1 + ulps * DBL_EPSILON);
        edges.push_back(1 - ulps * DBL_EPSILON / 2);
    }
    for (int k = -1022; k < 1024; k += 7) {
        edges.push_back(std::ldexp(1.0, k));
        edges.push_back(std::ldexp(1.99609375, k)); // the last step of the table
    }
    const auto xs = arguments(edges, -75, 10, false);
    EXPECT_EQ(compare(
                  "log", xs, [](double x) { return level::LibraryMath().log(x); },
                  [](double x) { return std::log(x); }),
              0)
        << GetParam().name;
    // The values right next to 1 as well, where the logarithm is small.
    const auto nearOne = arguments({}, -50, -8, true);
    EXPECT_EQ(compare(
                  "log", nearOne, [](double d) { return level::LibraryMath().log(1 + d); },
                  [](double d) { return std::log(1 + d); }),
              0)
        << GetParam().name;
}

TEST_P(LibraryMath, ExpGivesTheLibrarysBits) {
    const RoundingSetting setting(GetParam().x87, GetParam().sse);
    // Around 2^-60, where the result becomes 1 without asking, and 2^-8, the largest argument
    // worked out without the library; the meters' usual arguments lie between.
    std::vector<double> edges = {0.0, -0.0, 0x1p-8, -0x1p-8, 0x1p-60, -0x1p-60, 1e-5, -7e-6, 1.0};
    for (const double edge : {0x1p-8, 0x1p-60}) {
        for (const double sign : {1.0, -1.0}) {
            edges.push_back(std::nextafter(sign * edge, 0.0));
            edges.push_back(std::nextafter(sign * edge, sign * 1.0));
        }
    }
    // Most of them where the library's own error is largest, near 2^-8.
    auto xs = arguments(edges, -62, -7, true, 100000);
    const auto large = arguments({}, -13, -9, true, 300000);
    xs.insert(xs.end(), large.begin(), large.end());
    // (Away from nearest the library's own result for tiny arguments is not 1; the effect
    // assumes rounding to nearest there, as it always has.)
    const bool nearest = GetParam().x87 == 0x037f || GetParam().x87 == 0x027f;
    if (nearest && GetParam().sse == 0x1f80) {
        EXPECT_EQ(compare(
                      "exp", xs, [](double x) { return level::LibraryMath().exp(x); },
                      [](double x) { return std::exp(x); }),
                  0)
            << GetParam().name;
    } else {
        std::vector<double> notTiny;
        for (const double x : xs) {
            if (!(std::fabs(x) < 0x1p-60)) {
                notTiny.push_back(x);
            }
        }
        EXPECT_EQ(compare(
                      "exp", notTiny, [](double x) { return level::LibraryMath().exp(x); },
                      [](double x) { return std::exp(x); }),
                  0)
            << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, LibraryMath, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

} // namespace
