// The oversampled stylus: how many steps a sample runs, how far each step may move the stylus,
// and when the factor drops to 2 for a still output.
#include "tests/effect/InProcessEffect.h"
#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

bool byMagnitude(float a, float b) {
    return std::fabs(a) < std::fabs(b);
}

// Prepares a sample in which the stylus is pulled far away at every step: the output low-pass
// remembers a large value, the stylus low-passes have a sane design whatever the rate, and the
// limit allows only a tiny step. Each step then moves the stylus by exactly the limit.
void pullTheStylus(InProcessEffect& plugin, bool outputMoved) {
    auto& v = plugin.vars();
    plugin.effect->sliders[22] = 48;
    biquad::fillLowPass(v.osLpf, 0.0155);
    biquad::fillLowPass(v.outLpf, 1.99);
    v.outLpfLR = {{1000, -1000}, {1000, -1000}, {1000, -1000}, {1000, -1000}};
    v.slew.L = outputMoved ? 1.0 : 0.0;
    // as if the previous sample ran at the full factor
    v.oversampling = 128 * (96000 / plugin.effect->sampleRate);
}

struct StepCase {
    float rate;
    bool outputMoved;
    double steps;
};

class StylusSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(StylusSteps, AreTheWholeStepsOfTheFactorAndTheAverageDividesByTheFactor) {
    const StepCase c = GetParam();
    InProcessEffect plugin(c.rate);
    pullTheStylus(plugin, c.outputMoved);
    plugin.sample(0.0, 0.0);
    const auto& v = plugin.vars();
    EXPECT_NEAR(v.slewPos.L / v.slewStep, c.steps, 1e-6 * c.steps);
    EXPECT_NEAR(v.slewPos.R / v.slewStep, -c.steps, 1e-6 * c.steps);
    EXPECT_EQ(v.osAvg.L, v.osSum.L / v.oversampling); // the untruncated factor
    EXPECT_EQ(v.out.R, v.osAvg.R);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, StylusSteps,
    ::testing::Values(StepCase{44100.0f, true, 278}, StepCase{48000.0f, true, 256},
                      StepCase{96000.0f, true, 128}, StepCase{192000.0f, true, 64},
                      StepCase{44100.0f, false, 2},
                      // 128 * 96000 / 10 = 1228800 steps: the script host's loop limit holds
                      StepCase{10.0f, true, 1000000}));

TEST(StylusSteps, ASteadySignalComesOut0Point02DbLowAt44kHz) {
    InProcessEffect plugin(44100.0f);
    auto& v = plugin.vars();
    // The output low-pass is replaced by a one-sample delay holding 0.5, and everything of the
    // stylus already rests at 0.5.
    const double held = 0.5;
    v.outLpf = {14000, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    v.outLpfLR = {{held, held}, {}, {}, {}};
    biquad::fillLowPass(v.osLpf, 0.0155);
    v.osPreLR = {{held, held}, {held, held}, {held, held}, {held, held}};
    v.osPostLR = v.osPreLR;
    v.slewPos = {held, held};
    v.oversampling = 128 * 96000 / 44100.0;
    v.slew.L = 1.0;
    plugin.effect->sliders[22] = 0;
    plugin.sample(0.0, 0.0);
    EXPECT_EQ(v.osIn.L, held);
    EXPECT_NEAR(v.osSum.L / held, 278, 1e-9);
    EXPECT_NEAR(v.osAvg.L / held, 0.99771, 1e-5);
    EXPECT_NEAR(v.osAvg.L / held, 278 / (128 * 96000 / 44100.0), 1e-9);
}

TEST(StylusSteps, AStepAtTheInputRampsAtTheSlewLimit) {
    InProcessEffect plugin(44100.0f);
    auto& v = plugin.vars();
    plugin.effect->sliders[22] = 48;
    const double perSample = 278 * std::ldexp(1.0, -15); // 278 steps of at most 2^-8 / 128
    double largest = 0;
    int atTheLimit = 0;
    for (int i = 0; i < 4000; ++i) {
        if (i % 64 == 0) {
            plugin.effect->DoBlock();
        }
        const double before = v.slewPos.L;
        const double factorBefore = v.oversampling;
        plugin.sample(i < 100 ? 0.0 : 1.0, 0.0);
        // (a sample that follows a still output works its limit out for the factor 2)
        if (factorBefore > 2 && v.oversampling > 2) {
            const double moved = std::fabs(v.slewPos.L - before);
            largest = std::max(largest, moved);
            atTheLimit += moved > 0.999 * perSample ? 1 : 0;
        }
    }
    EXPECT_LE(largest, perSample * (1 + 1e-9));
    EXPECT_GT(atTheLimit, 10) << "the stylus ramps over many samples";
}

// A sample that changed the factor leaves the stylus low-pass designed for the new factor, for
// the samples that follow; the next block section repeats that design.
void expectStylusLowPassFor(InProcessEffect& plugin, double factor) {
    const BiquadCoefficients designed = plugin.vars().osLpf;
    EXPECT_EQ(designed.W, 87964.5943005142 / (factor * plugin.effect->sampleRate)) << factor;
    plugin.effect->DoBlock();
    EXPECT_EQ(std::memcmp(&designed, &plugin.vars().osLpf, sizeof designed), 0) << factor;
}

TEST(StylusFactor, DropsTo2ForAStillOutputAndReturnsWhenItMoves) {
    InProcessEffect plugin(48000.0f);
    auto& v = plugin.vars();
    plugin.effect->DoBlock();
    for (int i = 0; i < 200; ++i) {
        plugin.sample(0.5 * std::sin(0.1 * i), 0.0);
    }
    ASSERT_EQ(v.oversampling, 256);
    expectStylusLowPassFor(plugin, 256);
    // The arm rings on for a while; then the output comes to rest and the factor stays at 2.
    for (int i = 0; i < 3 * 48000; ++i) {
        plugin.sample(0.0, 0.0);
    }
    for (int i = 0; i < 1000; ++i) {
        plugin.sample(0.0, 0.0);
        ASSERT_EQ(v.oversampling, 2) << "silence keeps the factor at 2";
        ASSERT_TRUE(std::fabs(v.slew.L) < 0.00001 && std::fabs(v.slew.R) < 0.00001);
    }
    expectStylusLowPassFor(plugin, 2);

    // The output moves again: the next sample runs 256 steps with the limit worked out for 2.
    plugin.effect->sliders[22] = 0;
    v.slew.R = 0.5;
    plugin.sample(0.0, 0.0);
    EXPECT_EQ(v.oversampling, 256);
    EXPECT_DOUBLE_EQ(v.slewStep, 1.0 / 2 * (96000.0 / 48000.0));
    expectStylusLowPassFor(plugin, 256);
}

// The first sound after a silence: the sample that raises the factor from 2 still filters with
// the low-pass of the factor 2, whose memories moved at that rate. The hit plays at about its own
// level (a low-pass for the new factor at once would ring out to the clamp).
TEST(StylusFactor, TheFirstHitAfterASilenceDoesNotRingOut) {
    InProcessEffect plugin(44100.0f);
    const std::vector<float> music = testsignals::music(44100, 0.5); // silence, the first hit
    std::vector<float> left(music.size() / 2), right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = music[2 * i];
        right[i] = music[2 * i + 1];
    }
    const float loudest =
        std::max(*std::max_element(left.begin(), left.end(), byMagnitude),
                 *std::max_element(right.begin(), right.end(), byMagnitude), byMagnitude);
    plugin.process(left, right);
    for (const std::vector<float>* channel : {&left, &right}) {
        for (const float out : *channel) {
            ASSERT_LE(std::fabs(out), std::fabs(loudest));
        }
    }
}

TEST(StylusFactor, IsSharedByBothChannels) {
    InProcessEffect plugin(44100.0f);
    plugin.effect->DoBlock();
    for (int i = 0; i < 3000; ++i) {
        plugin.sample(0.5 * std::sin(0.05 * i), 0.0);
        if (i >= 10) { // the first samples follow a still output
            ASSERT_GE(plugin.vars().oversampling, 278) << "sample " << i;
        }
    }
    EXPECT_LT(std::fabs(plugin.vars().slew.R), 0.00001);
}

} // namespace
