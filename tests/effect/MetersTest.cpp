// The meters the editor shows: clip lamp, VU needles and the output slew measurement.
#include "effect/ClipLamp.h"
#include "tests/effect/InProcessEffect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vars = TRor2IzuEffect::Variables;

// --- the clip lamp -----------------------------------------------------------------------

struct LampCase {
    // Output levels for one lamp update, and whether that update must light it.
    double outL;
    double outR;
    bool lights;
};

class ClipLampLighting : public ::testing::TestWithParam<LampCase> {};

// Lamp and hold start at 0 and get a single update at 44100; exactly ±1.0 is full scale and stays
// dark, anything strictly beyond it on either channel lights both lamp and hold to 1.
TEST_P(ClipLampLighting, LightsOnlyBeyondFullScaleOnEitherChannel) {
    const LampCase c = GetParam();
    double lamp = 0;
    double hold = 0;
    clip::update(lamp, hold, c.outL, c.outR, 44100);
    EXPECT_EQ(lamp, c.lights ? 1.0 : 0.0);
    EXPECT_EQ(hold, c.lights ? 1.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ClipLampLighting,
                         ::testing::Values(LampCase{1.0, -1.0, false}, LampCase{1.5, 0, true},
                                           LampCase{0, -1.0000001, true},
                                           LampCase{0.999, 0.5, false}));

// `lit` starts at 1 for the overloading update itself, so the lamp must stay on for exactly `rate`
// updates in all, 44100 or 8000; the 1000000 cap stops a lamp that never goes out from looping
// forever.
TEST(ClipLamp, StaysLitForOneSecondOfSamplesAfterASingleOverload) {
    for (const double rate : {44100.0, 8000.0}) {
        double lamp = 0;
        double hold = 0;
        clip::update(lamp, hold, 1.5, 0, rate);
        int lit = 1;
        while (lamp == 1 && lit < 1000000) {
            clip::update(lamp, hold, 0.2, 0.2, rate);
            lit += lamp == 1 ? 1 : 0;
        }
        // Afterwards the hold has run down to 0 as well.
        EXPECT_EQ(lit, static_cast<int>(rate)) << rate;
        EXPECT_EQ(hold, 0) << rate;
    }
}

// At rate 100 one second is 100 updates; the overloads at 10, 20, … 90 fall while the lamp is lit,
// and it still goes out at update 100.
TEST(ClipLamp, IsNotRestartedByFurtherOverloadsButRelightsAfterGoingOut) {
    double lamp = 0;
    double hold = 0;
    int outAt = -1;
    for (int i = 0; i < 250 && outAt < 0; ++i) {
        clip::update(lamp, hold, i % 10 == 0 ? 1.2 : 0, 0, 100);
        if (lamp == 0) {
            outAt = i;
        }
    }
    EXPECT_EQ(outAt, 100) << "the overloads at 10, 20, ... 90 did not restart the second";
    // A single overload of -3 on the right channel lights the dark lamp again at once.
    clip::update(lamp, hold, 0, -3, 100);
    EXPECT_EQ(lamp, 1);
}

// Sliders 1 and 2 at 24 with a sine stepping 0.7 radians drive the output past 2; the loop stops
// as soon as the lamp lights or after 20 blocks.
TEST(ClipLamp, LightsFromTheUnclampedOutputOfTheModel) {
    InProcessEffect plugin(44100.0f);
    plugin.effect->sliders[1] = 24;
    plugin.effect->sliders[2] = 24;
    double largest = 0;
    for (int b = 0; b < 20 && plugin.vars().clipLamp == 0; ++b) {
        plugin.effect->DoBlock();
        for (int i = 0; i < 64; ++i) {
            const Stereo out = plugin.sample(std::sin(0.7 * (b * 64 + i)), 0);
            largest = std::max(largest, std::fabs(out.L));
        }
    }
    EXPECT_EQ(plugin.vars().clipLamp, 1);
    EXPECT_GT(std::fabs(plugin.vars().out.L), 2) << "the variable keeps the unclamped value";
    EXPECT_EQ(largest, 2) << "the output is clamped to 2";
}

// --- the VU needles ------------------------------------------------------------------------

struct NeedleCase {
    // `needle` selects the needle to watch through a member pointer; `samplesFrom20ToMinus20` is
    // the expected fall time over the 40-unit scale.
    float rate;
    double Vars::*needle;
    int samplesFrom20ToMinus20;
    const char* name;
};

class NeedleFall : public ::testing::TestWithParam<NeedleCase> {};

// The needle starts at 20 and silence follows one block section; the cap of three times the
// expected count turns a stuck needle into a failure instead of an endless loop, and a tolerance
// of 2 samples is allowed.
TEST_P(NeedleFall, CrossesTheScaleAtItsSpeedInSilence) {
    const NeedleCase c = GetParam();
    InProcessEffect plugin(c.rate);
    plugin.vars().*c.needle = 20;
    plugin.effect->DoBlock();
    int samples = 0;
    while (plugin.vars().*c.needle > -20 && samples < 3 * c.samplesFrom20ToMinus20) {
        plugin.sample(0.0, 0.0);
        ++samples;
    }
    EXPECT_NEAR(samples, c.samplesFrom20ToMinus20, 2) << c.name;
    plugin.sample(0.0, 0.0);
    EXPECT_EQ(plugin.vars().*c.needle, -20) << "held at the bottom of the scale";
}

// SPEC falls 1/300 per sample at 44.1 kHz, so 40 / (1/300) = 12000 samples; SLOW falls 5e-05, so
// 800000; at 88.2 kHz the step halves and the count doubles.
INSTANTIATE_TEST_SUITE_P(
    Ballistics, NeedleFall,
    ::testing::Values(NeedleCase{44100.0f, &Vars::inVuSpec, 12000, "input SPEC at 44.1 kHz"},
                      NeedleCase{88200.0f, &Vars::inVuSpec, 24000, "input SPEC at 88.2 kHz"},
                      NeedleCase{44100.0f, &Vars::outVuSpec, 12000, "output SPEC at 44.1 kHz"},
                      NeedleCase{44100.0f, &Vars::inVuSlow, 800000, "input SLOW at 44.1 kHz"},
                      NeedleCase{88200.0f, &Vars::outVuSlow, 1600000, "output SLOW at 88.2 kHz"}));

// One sample of 0.9 reads over 20 dB, so the SPEC needle rises by one step of 44100 / rate / 300:
// 1/300 at 44.1 kHz, 1/600 at 88.2 kHz.
TEST(Needles, RiseTowardsALoudInputByOneStepPerSampleAndShowTheirValue) {
    for (const float rate : {44100.0f, 88200.0f}) {
        InProcessEffect plugin(rate);
        auto& v = plugin.vars();
        v.inVuSpec = 0;
        plugin.sample(0.9, 0.9);
        EXPECT_GT(v.inLevelDb, 20);
        EXPECT_NEAR(v.inVuSpec, 44100.0 / rate / 300, 1e-15) << rate;
        EXPECT_NEAR(v.inVuSpecStep, 44100.0 / rate / 300, 1e-15) << rate;
        EXPECT_EQ(v.inVuSpecShown, v.inVuSpec);
        EXPECT_NEAR(v.inVuSlowStep, 44100.0 / rate * 5e-05, 1e-18) << rate;
    }
}

// On a scale of 6 dB per doubling, a level of 2^(-21/6) is 21 dB below full scale and must read 0
// dB.
TEST(Needles, ReadZeroAt21DbBelowFullScale) {
    InProcessEffect plugin(44100.0f);
    auto& v = plugin.vars();
    const double level = std::pow(2.0, -21.0 / 6);
    v.dcState = {level, level};
    v.dcPrev = {-1e-30, -1e-30}; // the DC blocker passes its state on unchanged for silence
    plugin.sample(0.0, 0.0);
    EXPECT_NEAR(v.inLevelDb, 0, 1e-3);
}

// --- the output slew ----------------------------------------------------------------------

// In silence the model's output is vanishingly small, so a chosen previous output sets the
// slew of the next sample exactly.
TEST(Slew, PeakFollowsFastMovementsAndFallsBackBelowATenth) {
    // With an output near 0, a previous output of -0.001 means a movement of 0.001 per sample, or
    // 0.001 × 44100 = 44.1 per second; the dB reading is 6·log2(0.001) + 400, about 340.2.
    InProcessEffect plugin(44100.0f);
    auto& v = plugin.vars();
    v.prevOut = {-0.001, 0};
    plugin.sample(0.0, 0.0);
    EXPECT_DOUBLE_EQ(v.slew.L, 44.1);
    EXPECT_DOUBLE_EQ(v.slewPeak.L, 44.1);
    EXPECT_NEAR(v.slewDb.L, 6 * std::log2(0.001) + 400, 1e-9);

    v.prevOut.L = -0.0005;
    plugin.sample(0.0, 0.0);
    EXPECT_DOUBLE_EQ(v.slewPeak.L, 44.1) << "a smaller movement keeps the peak";
    v.prevOut.L = -0.002;
    plugin.sample(0.0, 0.0);
    EXPECT_DOUBLE_EQ(v.slewPeak.L, 88.2);

    // Once the movement stops, the slew falls below 0.1, the peak falls back to it and the scale
    // reads its floor.
    plugin.sample(0.0, 0.0); // the output rests again
    EXPECT_LT(v.slew.L, 0.1);
    EXPECT_EQ(v.slewPeak.L, v.slew.L);
    EXPECT_EQ(v.slewDb.L, 0) << "the floor of the scale reads 0";
}

// A movement of 2 in one sample sets the hold to 2, so it is measured per sample and not per
// second; after one second of silence it should be near 2 / (1 + 20.2) ≈ 0.094.
TEST(Slew, HoldDecaysFasterTheHigherItStands) {
    InProcessEffect plugin(44100.0f);
    auto& v = plugin.vars();
    v.prevOut = {-2, 0};
    plugin.sample(0.0, 0.0);
    const double start = v.slewHold.L;
    EXPECT_DOUBLE_EQ(start, 2.0);
    EXPECT_DOUBLE_EQ(v.slewHoldDb.L, 6 * std::log2(start));
    for (int i = 0; i < 44100; ++i) {
        plugin.sample(0.0, 0.0);
    }
    // dh/dt = -10.1 h^2 per second: h(1 s) = h0 / (1 + 10.1 h0)
    EXPECT_NEAR(v.slewHold.L, start / (1 + 10.1 * start), 1e-3 * start);
    EXPECT_NEAR(v.slewHoldDb.L, 6 * std::log2(v.slewHold.L), 1e-9);
    EXPECT_EQ(v.slewHoldDbClamp.L, v.slewHoldDb.L);
    // The right channel never moved, so its hold stays near 0.
    EXPECT_LT(v.slewHold.R, 1e-20) << "the right channel did not move";
}

// A movement of 300 reads 6·log2(300) ≈ 49.4 dB, which the clamped reading holds at 0; the still
// right channel reads -40 in both readings.
TEST(Slew, HoldReadsWithinMinus40And0) {
    InProcessEffect plugin(44100.0f);
    auto& v = plugin.vars();
    v.prevOut = {-300, 0}; // a hold above 1 reads above 0 dB
    plugin.sample(0.0, 0.0);
    EXPECT_GT(v.slewHoldDb.L, 0);
    EXPECT_EQ(v.slewHoldDbClamp.L, 0);
    EXPECT_EQ(v.slewHoldDb.R, -40) << "no movement reads the bottom";
    EXPECT_EQ(v.slewHoldDbClamp.R, -40);
}

// Both holds measure the movement per sample, so identical channels read alike at every rate.
TEST(Slew, BothChannelsAreNormalisedByTheRate) {
    // Each rate gets the same movement of 0.25 on both channels, which must give a normalised slew
    // of 0.25 and identical hold readings on both sides.
    for (const float rate : {44100.0f, 48000.0f, 96000.0f}) {
        SCOPED_TRACE(rate);
        InProcessEffect plugin(rate);
        auto& v = plugin.vars();
        v.prevOut = {-0.25, -0.25};
        plugin.sample(0.0, 0.0);
        EXPECT_EQ(v.slew.L, v.slew.R);
        EXPECT_DOUBLE_EQ(v.slewNorm.L, 0.25);
        EXPECT_EQ(v.slewNorm.R, v.slewNorm.L);
        EXPECT_EQ(v.slewHoldDb.R, v.slewHoldDb.L);
        EXPECT_EQ(v.slewHoldDbClamp.R, v.slewHoldDbClamp.L);
    }
}

} // namespace
