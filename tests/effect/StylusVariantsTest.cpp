// The stylus variants: each one's limiter moves the stylus exactly as the formula's clamp does (a
// maximum with minus the limit, then a minimum with the limit) for every request but a NaN, and
// each one's runs of steps give the bits of the steps written plainly, channel by channel.
#include "effect/StylusVariants.h"
#include "effect/Biquad.h"
#include "tests/effect/ModelStateComparison.h"
#include "tests/effect/StylusVariantScope.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using stylus::Variant;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

// The formula: a request above the limit in magnitude becomes the limit with its sign.
double clamped(double request, double limit) {
    if (std::fabs(request) > limit) {
        return request > 0 ? limit : -limit;
    }
    return request;
}

class StylusVariants : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override {
        if (!choice.runs()) {
            GTEST_SKIP() << "this processor has no " << stylus::nameOf(GetParam());
        }
    }
    StylusVariantScope choice{GetParam()};
};

// Compares the variant's limiter with the formula on every step; answers the number of
// mismatches and reports the first few.
int checkLimiter(std::vector<stylus::LimiterStep>& steps, double limit) {
    stylus::kernels().limiter(steps.data(), steps.size(), limit);
    int mismatches = 0;
    for (const stylus::LimiterStep& step : steps) {
        const double expected = step.pos + clamped(step.request, limit);
        const bool exceeded = std::fabs(step.request) > limit;
        const bool overflowed = !std::isfinite(step.request);
        if (!sameBits(step.next, expected) || step.exceeded != exceeded ||
            step.overflowed != overflowed) {
            if (++mismatches <= 5) {
                ADD_FAILURE() << "position " << std::hexfloat << step.pos << ", request "
                              << step.request << ", limit " << limit << ": " << step.next
                              << " (exceeded " << step.exceeded << ", overflowed "
                              << step.overflowed << ") instead of " << expected << " (" << exceeded
                              << ", " << overflowed << ")";
            }
        }
    }
    return mismatches;
}

TEST_P(StylusVariants, LimiterEqualsTheClampOnEveryEdge) {
    const double limits[] = {
        kSmallestSubnormal, 3 * kSmallestSubnormal, DBL_MIN, 0x1p-15, 1.0 / 128, 0.3, 1.0, DBL_MAX};
    const double positions[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, -0x1p-15, 1e-300, -kSmallestSubnormal, 1e300, -DBL_MAX};
    for (const double limit : limits) {
        // Both zeros, subnormals, the limit itself and one step either side, both ways, the
        // extremes and the infinities.
        std::vector<double> magnitudes = {0.0,       kSmallestSubnormal,
                                          DBL_MIN,   std::nextafter(limit, 0.0),
                                          limit,     std::nextafter(limit, kInfinity),
                                          2 * limit, 0.5 * limit,
                                          1.0,       DBL_MAX,
                                          kInfinity};
        std::vector<stylus::LimiterStep> steps;
        for (const double pos : positions) {
            for (const double magnitude : magnitudes) {
                for (const double sign : {1.0, -1.0}) {
                    steps.push_back({pos, std::copysign(magnitude, sign)});
                }
            }
        }
        EXPECT_EQ(checkLimiter(steps, limit), 0) << "limit " << limit;
    }
}

TEST_P(StylusVariants, LimiterEqualsTheClampOnRandomNumbers) {
    std::mt19937_64 random(2024);
    std::uniform_real_distribution<double> exponent(-40, 10);
    const auto anyNumber = [&random] {
        // Any bit pattern but a NaN: subnormals, infinities and all signs included.
        for (;;) {
            const double x = std::bit_cast<double>(random());
            if (!std::isnan(x)) {
                return x;
            }
        }
    };
    for (int round = 0; round < 200; ++round) {
        const double limit = round % 4 == 0 ? std::fabs(anyNumber()) : std::exp2(exponent(random));
        if (!(limit > 0) || !std::isfinite(limit)) {
            continue;
        }
        std::vector<stylus::LimiterStep> steps(5000);
        for (stylus::LimiterStep& step : steps) {
            // Half the requests near the limit, half anywhere.
            const double near = limit * std::ldexp(1.0, static_cast<int>(random() % 5) - 2) *
                                (random() % 2 == 0 ? 1 : -1);
            step.request = random() % 2 == 0 ? near : anyNumber();
            step.pos = random() % 3 == 0 ? anyNumber() : std::ldexp(std::cos(round), -3);
            if (std::isinf(step.pos)) {
                step.pos = 0.25;
            }
        }
        ASSERT_EQ(checkLimiter(steps, limit), 0) << "limit " << limit;
    }
}

// The steps written plainly, one channel at a time: the pre-filter, the limiter, the
// post-filter and the sum.
struct PlainChannel {
    double preX1, preX2, preY1, preY2, postX1, postX2, postY1, postY2, pos;
    double sum = 0, lastPos = 0;
    bool exceeded = false;

    void run(const biquad::Ratios& r, double in, double limit, int steps) {
        const double b0 = r.b0.left(), b1 = r.b1.left(), b2 = r.b2.left();
        const double a1 = r.a1.left(), a2 = r.a2.left();
        for (int k = 0; k < steps; ++k) {
            const double y = b0 * in + b1 * preX1 + b2 * preX2 - a1 * preY1 - a2 * preY2;
            preX2 = preX1;
            preX1 = in;
            preY2 = preY1;
            preY1 = y;
            const double request = preY1 - pos;
            exceeded = exceeded || std::fabs(request) > limit;
            lastPos = pos;
            pos = pos + clamped(request, limit);
            const double z = b0 * pos + b1 * postX1 + b2 * postX2 - a1 * postY1 - a2 * postY2;
            postX2 = postX1;
            postX1 = pos;
            postY2 = postY1;
            postY1 = z;
            sum = sum + z;
        }
    }
};

TEST_P(StylusVariants, RunsGiveTheBitsOfThePlainSteps) {
    std::mt19937_64 random(77);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_real_distribution<double> logLimit(-14, 0);
    const stylus::Kernels& kernels = stylus::kernels();
    int followedRuns = 0;
    int limitedRuns = 0;
    for (const int steps : {1, 2, 3, 4, 5, 9, 64, 278}) {
        for (int round = 0; round < 60; ++round) {
            BiquadCoefficients set;
            biquad::fillLowPass(set, std::exp2(logLimit(random) / 2));
            const biquad::Ratios r = biquad::Ratios::of(set);
            // Small limits pull the stylus every step; large ones let it follow.
            const double limit = std::exp2(logLimit(random) + 4 * (round % 2));
            std::array<PlainChannel, 2> plain{};
            StereoBiquadState pre, post;
            Stereo pos;
            for (int c = 0; c < 2; ++c) {
                PlainChannel& p = plain[static_cast<std::size_t>(c)];
                p = {unit(random), unit(random), unit(random), unit(random), unit(random),
                     unit(random), unit(random), unit(random), unit(random)};
                const auto set = [c](Stereo& pair, double value) {
                    (c == 0 ? pair.L : pair.R) = value;
                };
                set(pre.X1, p.preX1);
                set(pre.X2, p.preX2);
                set(pre.Y1, p.preY1);
                set(pre.Y2, p.preY2);
                set(post.X1, p.postX1);
                set(post.X2, p.postX2);
                set(post.Y1, p.postY1);
                set(post.Y2, p.postY2);
                set(pos, p.pos);
            }
            const double inL = unit(random);
            const double inR = unit(random);
            plain[0].run(r, inL, limit, steps);
            plain[1].run(r, inR, limit, steps);
            const bool exceeded = plain[0].exceeded || plain[1].exceeded;

            for (const bool following : {true, false}) {
                StereoBiquadState runPre = pre;
                StereoBiquadState runPost = post;
                Stereo runPos = pos;
                stylus::Run run;
                run.steps = steps;
                run.in = Lanes::of(inL, inR);
                run.b0 = r.b0.left();
                run.b1 = r.b1.left();
                run.b2 = r.b2.left();
                run.a1 = r.a1.left();
                run.a2 = r.a2.left();
                run.limit = limit;
                run.pre = &runPre;
                run.post = &runPost;
                run.pos = &runPos;
                const bool done = (following ? kernels.following : kernels.limited)(run);
                const std::string where = std::to_string(steps) + " steps, round " +
                                          std::to_string(round) +
                                          (following ? ", following" : ", limited");
                if (following && exceeded) {
                    // A request above the limit: the run refuses and leaves everything.
                    EXPECT_FALSE(done) << where;
                    EXPECT_TRUE(sameBits(runPos.L, pos.L) && sameBits(runPre.Y1.R, pre.Y1.R))
                        << where;
                    continue;
                }
                ASSERT_TRUE(done) << where;
                (following ? followedRuns : limitedRuns) += 1;
                EXPECT_EQ(run.followed, !exceeded) << where;
                for (int c = 0; c < 2; ++c) {
                    const PlainChannel& p = plain[static_cast<std::size_t>(c)];
                    const auto lane = [c](const Stereo& s) { return c == 0 ? s.L : s.R; };
                    const double got[] = {lane(runPre.X1),
                                          lane(runPre.X2),
                                          lane(runPre.Y1),
                                          lane(runPre.Y2),
                                          lane(runPost.X1),
                                          lane(runPost.X2),
                                          lane(runPost.Y1),
                                          lane(runPost.Y2),
                                          lane(runPos),
                                          c == 0 ? run.sum.left() : run.sum.right(),
                                          c == 0 ? run.lastPos.left() : run.lastPos.right()};
                    const double expected[] = {p.preX1,  p.preX2,  p.preY1,  p.preY2,
                                               p.postX1, p.postX2, p.postY1, p.postY2,
                                               p.pos,    p.sum,    p.lastPos};
                    for (std::size_t k = 0; k < std::size(got); ++k) {
                        EXPECT_TRUE(sameBits(got[k], expected[k]))
                            << where << ", channel " << c << ", value " << k << ": " << got[k]
                            << " instead of " << expected[k];
                    }
                }
            }
        }
    }
    // Both kinds of run were seen to succeed.
    EXPECT_GT(followedRuns, 50);
    EXPECT_GT(limitedRuns, 200);
}

// A run that overflows leaves a non-finite trace: it refuses and leaves everything, and the effect
// then takes the exact steps under the store rule. Two ways: a request between a large pre-filter
// output and a large position of the other sign that is infinite (while both stay finite), and a
// pre-filter whose memory is so large that its sum overflows.
TEST_P(StylusVariants, RunsRefuseAnOverflow) {
    BiquadCoefficients set;
    biquad::fillLowPass(set, 0.01);
    const biquad::Ratios r = biquad::Ratios::of(set);
    struct Overflow {
        const char* name;
        double memory;   // of the pre-filter, left channel
        double position; // left channel
    };
    const Overflow overflows[] = {{"infinite request", 1e307, -1.75e308},
                                  {"pre-filter sum", 1e308, 0.0}};
    for (const Overflow& o : overflows) {
        for (const bool following : {true, false}) {
            const double m = o.memory;
            StereoBiquadState pre{{m, 0.1}, {m, 0.1}, {m, 0.1}, {m, 0.1}};
            StereoBiquadState post{};
            Stereo pos{o.position, 0.1};
            stylus::Run run;
            run.steps = 5;
            run.in = Lanes::of(m, 0.1);
            run.b0 = r.b0.left();
            run.b1 = r.b1.left();
            run.b2 = r.b2.left();
            run.a1 = r.a1.left();
            run.a2 = r.a2.left();
            run.limit = following ? DBL_MAX : 0.001;
            run.pre = &pre;
            run.post = &post;
            run.pos = &pos;
            EXPECT_FALSE((following ? stylus::kernels().following : stylus::kernels().limited)(run))
                << o.name << (following ? ", following" : ", limited");
            EXPECT_TRUE(sameBits(pre.Y1.L, m) && sameBits(pos.L, o.position) &&
                        sameBits(post.Y1.L, 0.0))
                << o.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Each, StylusVariants, ::testing::ValuesIn(stylus::kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             std::string name = stylus::nameOf(info.param);
                             std::erase(name, '.');
                             return name;
                         });

// Loaded without a choice in the environment, the library runs the fastest variant this processor
// has.
TEST(StylusVariantAtLoad, IsTheFastestTheProcessorRuns) {
    if (std::getenv("QUELLOMAT_STYLUS") != nullptr) {
        GTEST_SKIP() << "QUELLOMAT_STYLUS chooses the variant";
    }
    Variant fastest = Variant::Sse2;
    for (const Variant variant : stylus::kVariants) {
        if (stylus::runs(variant)) {
            fastest = variant;
        }
    }
    EXPECT_EQ(stylus::nameOf(stylus::active()), std::string(stylus::nameOf(fastest)));
}

} // namespace
