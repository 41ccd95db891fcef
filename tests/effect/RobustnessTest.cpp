// What the effect does with input a host should not send, and without a sample rate.
#include "tests/effect/InProcessEffect.h"
#include "tests/effect/ModelStateComparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Blocks of a moving signal on both channels, with a burst of `bad` samples in the second
// block when `bad` is given.
template <typename Sample> struct Program {
    static constexpr int kBlock = 256;

    static void fill(std::vector<Sample>& left, std::vector<Sample>& right, int block) {
        for (int i = 0; i < kBlock; ++i) {
            const double t = block * kBlock + i;
            left[static_cast<std::size_t>(i)] = static_cast<Sample>(0.6 * std::sin(0.031 * t));
            right[static_cast<std::size_t>(i)] = static_cast<Sample>(0.4 * std::sin(0.047 * t));
        }
    }
};

TEST(NoSampleRate, GivesSilenceAndKeepsEveryVariableFinite) {
    // A host cannot set a rate of 0 (the plug-in ignores it); a script host that is not linked to
    // its instance reads one.
    InProcessEffect plugin(44100.0f);
    plugin.effect->plugin = nullptr;
    plugin.instance.switchOn();
    plugin.effect->plugin = &plugin.instance;
    std::vector<double> left(Program<double>::kBlock), right(left.size());
    for (int block = 0; block < 20; ++block) {
        Program<double>::fill(left, right, block);
        plugin.process(left, right);
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_EQ(left[i], 0.0) << "block " << block << ", frame " << i;
            ASSERT_EQ(right[i], 0.0) << "block " << block << ", frame " << i;
        }
    }
    EXPECT_EQ(firstNonFinite(plugin.vars()), "");
    EXPECT_EQ(plugin.vars().slewStep, 0);
    EXPECT_EQ(plugin.vars().osLpf.B0, 0);
    EXPECT_EQ(plugin.vars().outLpf.B1, 0);
}

struct BadInput {
    double value;
    const char* name;
};

class BadInputSamples : public ::testing::TestWithParam<BadInput> {};

// A burst of bad samples: every output stays finite and within the clamp, every variable stays
// finite, and once the burst is over the output comes back to what the same signal gives
// without it.
TEST_P(BadInputSamples, LeaveTheOutputBoundedAndTheModelRecovers) {
    const BadInput bad = GetParam();
    InProcessEffect damaged(44100.0f);
    InProcessEffect clean(44100.0f);
    std::vector<double> left(Program<double>::kBlock), right(left.size());
    std::vector<double> cleanL(left.size()), cleanR(left.size());
    double lastDifference = 0;
    const int blocks = 2 * 44100 / Program<double>::kBlock;
    for (int block = 0; block < blocks; ++block) {
        Program<double>::fill(left, right, block);
        Program<double>::fill(cleanL, cleanR, block);
        if (block == 2) {
            for (std::size_t i = 40; i < 60; ++i) {
                left[i] = bad.value;
                right[i] = i % 2 == 0 ? bad.value : -bad.value;
                cleanL[i] = cleanR[i] = 0;
            }
        }
        damaged.process(left, right);
        clean.process(cleanL, cleanR);
        lastDifference = 0;
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) <= 2 &&
                        std::isfinite(right[i]) && std::fabs(right[i]) <= 2)
                << bad.name << ": block " << block << ", frame " << i;
            lastDifference = std::max(
                {lastDifference, std::fabs(left[i] - cleanL[i]), std::fabs(right[i] - cleanR[i])});
        }
        ASSERT_EQ(firstNonFinite(damaged.vars()), "") << bad.name << ": block " << block;
    }
    EXPECT_LT(lastDifference, 1e-3) << bad.name << ": two seconds later";
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadInputSamples,
    ::testing::Values(BadInput{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      BadInput{std::numeric_limits<double>::infinity(), "infinity"},
                      BadInput{1e300, "1e300"}, BadInput{3.4028234663852886e38, "largest float"},
                      BadInput{1e-310, "subnormal"},
                      BadInput{std::numeric_limits<double>::denorm_min(), "smallest subnormal"},
                      BadInput{-1e6, "minus a million"}));

TEST(InputSamples, UpTo65536TimesFullScaleAreTakenAsTheyAre) {
    InProcessEffect plugin(44100.0f);
    plugin.effect->sliders[1] = 6; // twice
    plugin.sample(65536.0, -65536.0000001);
    EXPECT_EQ(plugin.vars().dcPrev.L, 131072 + 1e-30);
    EXPECT_EQ(plugin.vars().dcPrev.R, 0) << "beyond: taken as 0";
}

TEST(BadInputSamples, ThroughThe32BitCallToo) {
    InProcessEffect plugin(48000.0f);
    std::vector<float> left(Program<float>::kBlock), right(left.size());
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
    for (int block = 0; block < 100; ++block) {
        Program<float>::fill(left, right, block);
        for (std::size_t i = 0; i < left.size(); i += 17) {
            left[i] = bad[(static_cast<std::size_t>(block) + i) % 4];
        }
        plugin.process(left, right);
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) <= 2 &&
                        std::isfinite(right[i]) && std::fabs(right[i]) <= 2)
                << "block " << block << ", frame " << i;
        }
    }
    EXPECT_EQ(firstNonFinite(plugin.vars()), "");
}

} // namespace

// At rates where 14 kHz lies above half the rate the low-passes sit just below it instead: an
// ordinary signal comes out at an ordinary level rather than running into the clamp.
TEST(LowSampleRates, KeepTheLowPassesStable) {
    for (const float rate : {8000.0f, 11025.0f, 22050.0f, 24000.0f}) {
        InProcessEffect plugin(rate);
        std::vector<float> left(static_cast<std::size_t>(rate) * 2), right(left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = static_cast<float>(0.1 * std::sin(2 * 3.141592653589793 * 440 * i / rate));
            right[i] = left[i];
        }
        plugin.process(left, right);
        double peak = 0;
        for (std::size_t i = left.size() / 2; i < left.size(); ++i) {
            peak = std::max({peak, std::fabs(double{left[i]}), std::fabs(double{right[i]})});
        }
        EXPECT_LT(peak, 0.5) << rate;
        EXPECT_GT(peak, 0.01) << rate;
        EXPECT_LE(plugin.vars().outLpf.W, 0.9 * 3.141592653589793) << rate;
    }
}
