// What the sample section derives from the sliders and the sample rate before it touches audio.
#include "tests/effect/InProcessEffect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks what the sample call derives from the sliders and the sample rate. Each case sets one
// slider, runs one silent frame and compares a variable, read through a member pointer, with a
// reference value. The slew step and the oversampling factor are checked at several rates. The
// slew step uses the factor left by the previous sample, so the first sample after initialisation
// still sees 128. The last test moves sliders and checks that the very next sample uses the new
// values with no smoothing.
struct SliderCase {
    std::size_t slider;
    double value;
    // A pointer to a double member of Variables, so one test body can read whichever derived value
    // the case names.
    double TRor2IzuEffect::Variables::*shown;
    double expected;
    const char* name;
};

class DerivedFromSliders : public ::testing::TestWithParam<SliderCase> {};

TEST_P(DerivedFromSliders, FollowsTheSliderAtTheNextSample) {
    const SliderCase c = GetParam();
    InProcessEffect plugin(44100.0f);
    plugin.effect->sliders[c.slider] = c.value;
    plugin.sample(0.0, 0.0);
    // The tolerance is relative to the expected value: for a tracking force of 0.9 it is 9e-8. No
    // case expects 0, which would leave no tolerance at all.
    EXPECT_NEAR(plugin.vars().*c.shown, c.expected, 1e-7 * std::fabs(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ReferenceValues, DerivedFromSliders,
    ::testing::Values(
        SliderCase{22, 0, &TRor2IzuEffect::Variables::trackingForce, 0.9, "tracking force"},
        SliderCase{22, 18.88, &TRor2IzuEffect::Variables::trackingForce, 1.7581818,
                   "tracking force"},
        SliderCase{22, 48, &TRor2IzuEffect::Variables::trackingForce, 3.0818182, "tracking force"},
        SliderCase{14, -24, &TRor2IzuEffect::Variables::armStiffness, 1.000001, "stiffness"},
        SliderCase{14, 0, &TRor2IzuEffect::Variables::armStiffness, 51.400001, "stiffness"},
        SliderCase{14, 24, &TRor2IzuEffect::Variables::armStiffness, 101.800001, "stiffness"},
        SliderCase{14, -24, &TRor2IzuEffect::Variables::resonanceHz, 9.9000009, "resonance"},
        SliderCase{14, 0, &TRor2IzuEffect::Variables::resonanceHz, 55.2600009, "resonance"},
        SliderCase{14, 24, &TRor2IzuEffect::Variables::resonanceHz, 100.6200009, "resonance"},
        SliderCase{14, 24, &TRor2IzuEffect::Variables::springK, 101.800001, "spring"},
        SliderCase{15, -24, &TRor2IzuEffect::Variables::dampingCoeff, 0.0044992, "damping"},
        SliderCase{15, 0, &TRor2IzuEffect::Variables::dampingCoeff, 0.0295, "damping"},
        SliderCase{15, 24, &TRor2IzuEffect::Variables::dampingCoeff, 0.0545008, "damping"},
        SliderCase{15, -24, &TRor2IzuEffect::Variables::dampingFactor, 0.99972224,
                   "damping factor"},
        SliderCase{15, 0, &TRor2IzuEffect::Variables::dampingFactor, 6.5549, "damping factor"},
        SliderCase{15, 24, &TRor2IzuEffect::Variables::dampingFactor, 12.11007776,
                   "damping factor"}));

// The slew limit per oversampled step is 2^(-slider / 6) divided by the factor of the previous
// sample, scaled to 96 kHz: with the stylus running, 2^(-slider / 6) / 128 at every rate.
struct SlewCase {
    float rate;
    double slider;
    double gain; // 2^(-slider / 6)
};

class SlewLimit : public ::testing::TestWithParam<SlewCase> {};

TEST_P(SlewLimit, IsTheSliderGainOver128WhileTheStylusRuns) {
    const SlewCase c = GetParam();
    InProcessEffect plugin(c.rate);
    plugin.effect->sliders[22] = c.slider;
    // The moving output keeps the factor at its full value, so the second sample below sees that
    // factor rather than 2.
    plugin.vars().slew.L = 1.0; // the output moved: the stylus runs at its full factor
    plugin.sample(0.0, 0.0);    // the first sample still sees the factor 128 of initialisation
    // At 48 kHz with the slider at 18.88, the step is 0.1129169 / 128 × 2 ≈ 0.0017643, because the
    // previous factor is still 128 from initialisation.
    EXPECT_NEAR(plugin.vars().slewStep, c.gain / 128 * (96000.0 / c.rate), 1e-9 * c.gain);
    plugin.vars().slew.L = 1.0;
    plugin.sample(0.0, 0.0);
    // The first sample set the factor to 128 × 96000 / rate, so the rate terms cancel: 0.1129169 /
    // 128 ≈ 0.00088216 at every rate.
    EXPECT_NEAR(plugin.vars().slewStep, c.gain / 128, 1e-9 * c.gain);
}

INSTANTIATE_TEST_SUITE_P(ReferenceValues, SlewLimit,
                         ::testing::Values(SlewCase{44100.0f, 0, 1},
                                           SlewCase{48000.0f, 18.88, 0.1129169},
                                           SlewCase{96000.0f, 48, 0.00390625},
                                           SlewCase{192000.0f, 18.88, 0.1129169}));

struct RateCase {
    float rate;
    double oversampling;
};

class ActiveFactor : public ::testing::TestWithParam<RateCase> {};

TEST_P(ActiveFactor, Is128Times96kOverTheRateWhileTheOutputMoves) {
    const RateCase c = GetParam();
    InProcessEffect plugin(c.rate);
    EXPECT_EQ(plugin.vars().oversampling, 128) << "after initialisation";
    plugin.vars().slew.R = 0.00001; // one channel moving at the threshold is enough
    plugin.sample(0.0, 0.0);
    // 128 × 96000 / 44100 = 278.639456; the factor is not rounded.
    EXPECT_NEAR(plugin.vars().oversampling, c.oversampling, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(ReferenceValues, ActiveFactor,
                         ::testing::Values(RateCase{44100.0f, 278.639456}, RateCase{48000.0f, 256},
                                           RateCase{96000.0f, 128}, RateCase{192000.0f, 64}));

TEST(SliderMoves, ReachTheVerySampleAfterThemWithoutSmoothing) {
    InProcessEffect plugin(48000.0f);
    plugin.vars().slew.L = 1.0;
    plugin.sample(0.0, 0.0);
    const double before = plugin.vars().slewStep;
    plugin.effect->sliders[22] = 48;
    plugin.effect->sliders[14] = 24;
    // The slider section is run after the slider values change, then the next sample must show the
    // new values.
    plugin.effect->DoSlider();
    plugin.vars().slew.L = 1.0;
    plugin.sample(0.0, 0.0);
    // The slider at 48 gives 2^(-48/6) = 2^-8. The previous factor at 48 kHz is 256, so 2^-8 / 256
    // × 2 = 2^-8 / 128.
    EXPECT_NEAR(plugin.vars().slewStep, std::pow(2.0, -8) / 128, 1e-15);
    EXPECT_NE(plugin.vars().slewStep, before);
    // The same value the table expects for the stiffness slider at 24.
    EXPECT_NEAR(plugin.vars().springK, 101.800001, 1e-9);
}

} // namespace
