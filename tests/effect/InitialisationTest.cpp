// The initialisation and block sections: constants, filter designs and what a repeated
// initialisation keeps.
#include "tests/effect/InProcessEffect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The recipes' defining relations, checked on a filled coefficient set.
void expectLowPassOf(const BiquadCoefficients& c, double w) {
    // Checks the cookbook low-pass relations for a Q of 1/sqrt(2), since Alpha is sin(w)/sqrt(2),
    // all derived from the given `w`; the two exact EXPECT_EQs require B2 to be the same bits as
    // B0 and Freq to be exactly 14000, not merely close.
    EXPECT_DOUBLE_EQ(c.W, w);
    EXPECT_DOUBLE_EQ(c.Cos, std::cos(w));
    EXPECT_DOUBLE_EQ(c.Alpha, std::sin(w) / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(c.B0, (1 - std::cos(w)) / 2);
    EXPECT_DOUBLE_EQ(c.B1, 1 - std::cos(w));
    EXPECT_EQ(c.B2, c.B0);
    EXPECT_DOUBLE_EQ(c.A0, 1 + c.Alpha);
    EXPECT_DOUBLE_EQ(c.A1, -2 * std::cos(w));
    EXPECT_DOUBLE_EQ(c.A2, 1 - c.Alpha);
    EXPECT_EQ(c.Freq, 14000);
}

// At open both coefficient sets use the rate 48000 × 128 = 6144000, giving W ≈ 0.0143171; the
// first block section redesigns outLpf for 48000 itself (W ≈ 1.8326), while osLpf keeps the
// oversampled design.
TEST(Initialisation, At48kHzDesignsBothLowPassesForTheStylusRateUntilTheFirstBlock) {
    InProcessEffect plugin(48000.0f);
    const auto& v = plugin.vars();
    // The tolerance pins the actual number as well as the relations that expectLowPassOf checks.
    EXPECT_NEAR(v.osLpf.W, 0.0143171, 1e-7);
    expectLowPassOf(v.osLpf, 87964.5943005142 / 6144000);
    expectLowPassOf(v.outLpf, 87964.5943005142 / 6144000);

    plugin.effect->DoBlock();
    EXPECT_NEAR(v.outLpf.W, 1.832595, 1e-6);
    expectLowPassOf(v.outLpf, 87964.5943005142 / 48000);
    expectLowPassOf(v.osLpf, 87964.5943005142 / 6144000); // still the factor 128
}

TEST(Initialisation, SetsTheModelsConstants) {
    InProcessEffect plugin(44100.0f);
    const auto& v = plugin.vars();
    EXPECT_EQ(v.buildDate, 20241105);
    // Only that startTime is a whole number above 1.7e9 is required, since its exact value depends
    // on when the instance opens.
    EXPECT_GT(plugin.effect->startTime, 1.7e9);
    EXPECT_EQ(plugin.effect->startTime, std::floor(plugin.effect->startTime));
    EXPECT_EQ(v.oversampling, 128);
    EXPECT_EQ(v.armGain, 11500000);
    EXPECT_EQ(v.armGainExponent, 1.1);
    EXPECT_EQ(v.armMass, 0.00027);
    EXPECT_DOUBLE_EQ(v.simStep, 1.0416666666666666e-05);
    EXPECT_EQ(v.denormalBias, 1e-30);
    EXPECT_EQ(plugin.effect->redrawRate, 30);
    EXPECT_EQ(plugin.effect->sampleRate, 44100);
}

// The arm's high-pass comes from a time constant of 0.00318 / 8 s in samples; the rate cancels,
// so its angular step is 8 / 0.00318 radians (within rounding) at every rate, and the
// trigonometric functions see that large angle.
class ToneArmHighPass : public ::testing::TestWithParam<float> {};

TEST_P(ToneArmHighPass, HasTheSameDesignAtEveryRate) {
    InProcessEffect plugin(GetParam());
    const BiquadCoefficients& c = plugin.vars().armHpf;
    // A relative tolerance of 1e-12 on about 2515.72 allows for rounding in the time constant's
    // arithmetic, which differs by rate.
    EXPECT_NEAR(c.W, 2515.7232704402513, 1e-12 * 2515.7232704402513);
    // Cos and Alpha of such a large angle are checked to 1e-5 only.
    EXPECT_NEAR(c.Cos, -0.76969, 1e-5);
    EXPECT_NEAR(c.Alpha, 0.45143, 1e-5);
    // The numerator is scaled by the damping term: (1 - z^-1)^2 times (1 + Alpha) / 2.
    EXPECT_DOUBLE_EQ(c.B0, (1 + c.Alpha) / 2);
    EXPECT_DOUBLE_EQ(c.B1, -(1 + c.Alpha));
    EXPECT_EQ(c.B2, c.B0);
    EXPECT_DOUBLE_EQ(c.A0, 1 + c.Alpha);
    EXPECT_DOUBLE_EQ(c.A1, -2 * c.Cos);
    EXPECT_DOUBLE_EQ(c.A2, 1 - c.Alpha);
}

// 22050 below and 96000 above the usual rate, to show the design does not move with the rate.
INSTANTIATE_TEST_SUITE_P(Rates, ToneArmHighPass, ::testing::Values(44100.0f, 96000.0f, 22050.0f));

// Four blocks of 64 samples of two different sines move every state away from its start; switching
// off and on then reruns initialisation, and a later open resets the rest.
TEST(Initialisation, AgainClearsFiltersAndStylusButKeepsArmAndMeters) {
    InProcessEffect plugin(44100.0f);
    for (int b = 0; b < 4; ++b) {
        plugin.effect->DoBlock();
        for (int i = 0; i < 64; ++i) {
            plugin.sample(std::sin(0.3 * (b * 64 + i)), std::cos(0.2 * (b * 64 + i)));
        }
    }
    // A copy, while `after` below is a reference to the live variables, so both can be compared
    // after switching.
    const TRor2IzuEffect::Variables before = plugin.vars();
    // These preconditions make sure the zero checks below show a clearing, not an untouched start.
    ASSERT_NE(before.armPos.L, 0.0);
    ASSERT_NE(before.slewPos.L, 0.0);
    ASSERT_NE(before.dcState.R, 0.0);
    ASSERT_NE(before.osPreLR.Y1.R, 0.0);
    // Processing leaves oversampling at another value, so finding 128 afterwards proves switchOn
    // sets it again.
    ASSERT_NE(before.oversampling, 128);

    // Arm position and velocity, the SPEC needle, the slew hold and the clip hold survive; slew
    // position, the DC blocker and all four biquad memories are cleared.
    plugin.instance.switchOff();
    plugin.instance.switchOn();
    const auto& after = plugin.vars();
    EXPECT_EQ(after.armPos.L, before.armPos.L);
    EXPECT_EQ(after.armVel.R, before.armVel.R);
    EXPECT_EQ(after.inVuSpec, before.inVuSpec);
    EXPECT_EQ(after.slewHold.L, before.slewHold.L);
    EXPECT_EQ(after.clipHold, before.clipHold);
    EXPECT_EQ(after.slewPos.L, 0.0);
    EXPECT_EQ(after.dcState.R, 0.0);
    EXPECT_EQ(after.dcPrev.L, 0.0);
    for (const StereoBiquadState* state :
         {&after.osPreLR, &after.osPostLR, &after.outLpfLR, &after.armHpfLR}) {
        for (const Stereo* memory : {&state->X1, &state->X2, &state->Y1, &state->Y2}) {
            EXPECT_EQ(memory->L, 0.0);
            EXPECT_EQ(memory->R, 0.0);
        }
    }
    EXPECT_EQ(after.oversampling, 128);

    // Unlike switchOn, open clears the arm and the needles too.
    plugin.instance.open();
    EXPECT_EQ(plugin.vars().armPos.L, 0.0) << "the reset at open clears everything";
    EXPECT_EQ(plugin.vars().inVuSpec, 0.0);
}

} // namespace
