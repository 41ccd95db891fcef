// The sample section: slider response, input stage, tone-arm, output trim and low-pass, the
// input's meters, then the stylus, the clip lamp, the output clamp and the other meters.
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "effect/LevelMath.h"
#include "effect/SameBytes.h"
#include "runtime/ScriptValue.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

using lanes::stored;
using script::isTrue;

namespace {

// The largest input sample the model takes: 2^16 times full scale (+96 dB). Nothing that is
// audio comes near it; what lies beyond is a corrupt buffer. Left in, such a sample would set
// the lightly damped arm ringing and leave the DC blocker an offset that takes minutes to die
// away, the output pinned to the clamp all that time.
constexpr double kLargestInput = 65536;

} // namespace

void TRor2IzuEffect::DoSample() {
    // A sample outside a processing call takes the sliders as they stand; within a call they are
    // the ones the call began with.
    if (walkFrame < 0) {
        takeSliders();
    }
    // Within one processing call the host values do not change (its block section copied them
    // last), so only a sample outside a walk and the first one of a call copy them again.
    if (repeatRestingSample()) {
        return;
    }
    if (walkFrame <= 0) {
        refreshHostValues();
    }
    const std::array<std::uint64_t, 2> input = {std::bit_cast<std::uint64_t>(samples[0]),
                                                std::bit_cast<std::uint64_t>(samples[1])};
    // Only a sample whose chain may be at rest can leave everything as it was; unless the last
    // such sample did, one in kRestProbeInterval is checked.
    const bool mayRest = rest.valid && walkFrame >= 0 &&
                         (sampleRest.recently || ++sampleRest.sinceProbe >= kRestProbeInterval);
    if (mayRest) {
        before = vars;
    }
    const double factorBefore = vars.oversampling;
    respondToSliders();
    const bool chainRested = runSignalChain();
    // The stylus low-pass follows a new factor from the next sample on, as the stylus's limit
    // does: where the host's blocks begin plays no part. (Designed for the new factor at once,
    // its low cut-off would meet memories that moved at the old factor's rate, and the first
    // sample after a silence would ring out to the clamp.)
    if (vars.oversampling != factorBefore) {
        designStylusLowPass();
    }
    detectClipping();
    clampOutputs();
    updateMeters();
    vars.panelWidth = effect::kPanelWidth;
    vars.panelHeight = effect::kPanelHeight;
    publishReadings();

    sampleRest.frame = -1;
    if (!mayRest) {
        return;
    }
    sampleRest.sinceProbe = 0;
    sampleRest.recently = chainRested && sameBytes(&before, &vars, sizeof vars);
    if (sampleRest.recently) {
        sampleRest.frame = walkFrame;
        sampleRest.input = input;
        sampleRest.output = {samples[0], samples[1]};
        sampleRest.sliders = DerivedValues::keyOf(derivedInputs());
    }
}

void TRor2IzuEffect::respondToSliders() noexcept {
    derived.update(derivedInputs());
    vars.trackingForce = derived.trackingForce;
    // The stylus step uses the factor the previous sample chose.
    vars.slewStep = derived.slewStepFor(vars.oversampling);
    vars.armStiffness = derived.armStiffness;
    vars.resonanceHz = derived.resonanceHz;
    vars.dampingCoeff = derived.dampingCoeff;
    vars.dampingFactor = derived.dampingFactor;
    // A still output needs no fine stylus steps: two per sample do until it moves again.
    vars.oversampling = isTrue(vars.slew.L) || isTrue(vars.slew.R) ? derived.activeOversampling
                                                                   : effect::kStillOversampling;
    vars.springK = vars.armStiffness;
    vars.dampingForce = {vars.dampingCoeff, vars.dampingCoeff};
}

void TRor2IzuEffect::runInputAndToneArm() noexcept {
    Variables& v = vars;

    // Input trim with a tiny bias, then the DC blocker (one pole at 0.99999). A sample beyond
    // the largest input is taken as 0, as a NaN or an infinity is.
    const Lanes sample = Lanes::of(samples[0], samples[1]);
    const LaneMask audio{_mm_cmple_pd(lanes::abs(sample).v, _mm_set1_pd(kLargestInput))};
    const Lanes input{_mm_and_pd(
        audio.m, stored(Lanes::both(derived.inputGain) * sample + Lanes::both(v.denormalBias)).v)};
    const Lanes dcState =
        stored(Lanes::load(v.dcState) * Lanes::both(0.99999) + input - Lanes::load(v.dcPrev));
    dcState.storeTo(v.dcState);
    input.storeTo(v.dcPrev);
    dcState.storeTo(v.input);
    dcState.storeTo(v.armIn);

    // The arm: the spring pulls the arm towards the groove, the damper brakes it by the velocity
    // of the previous step; one semi-implicit Euler step of 1/96000 s per sample.
    const Lanes armVel = Lanes::load(v.armVel);
    const Lanes armPos = Lanes::load(v.armPos);
    const Lanes springForce = stored((dcState - armPos) * Lanes::both(v.springK));
    const Lanes dampingForce = stored(Lanes::load(v.dampingForce) * armVel);
    const Lanes netForce = stored(springForce - dampingForce);
    const Lanes simStep = Lanes::both(v.simStep);
    const Lanes newVel = stored(armVel + (netForce / Lanes::both(v.armMass)) * simStep);
    const Lanes newPos = stored(armPos + newVel * simStep);
    springForce.storeTo(v.springForce);
    dampingForce.storeTo(v.dampingForce);
    netForce.storeTo(v.netForce);
    newVel.storeTo(v.armVel);
    newPos.storeTo(v.armPos);
    newPos.storeTo(v.armHpfIn);

    // The arm's high-pass and its level: a stiffer arm moves less, so its output is raised by
    // the stiffness to the power 1.1.
    const Lanes hpfOut = biquad::step(armHpfRatios.of(v.armHpf), v.armHpfLR, newPos);
    hpfOut.storeTo(v.armHpfOut);
    const Lanes armOut =
        stored(hpfOut * Lanes::both(v.armGain) / Lanes::both(derived.stiffnessPow));
    armOut.storeTo(v.armOut);

    // Output trim and the 14 kHz low-pass at the sample rate.
    const Lanes out = stored(Lanes::both(derived.outputGain) * armOut);
    out.storeTo(v.out);
    out.storeTo(v.outLpfIn);
    biquad::step(outLpfRatios.of(v.outLpf), v.outLpfLR, out).storeTo(v.outLpfOut);
}

DerivedValues::Inputs TRor2IzuEffect::derivedInputs() const noexcept {
    return {soundSlider(effect::kInputTrimSlider),
            soundSlider(effect::kOutputTrimSlider),
            soundSlider(effect::kResonanceSlider),
            soundSlider(effect::kDampingSlider),
            soundSlider(effect::kSlewLimitSlider),
            sampleRate,
            vars.armGainExponent};
}

void TRor2IzuEffect::clampOutputs() noexcept {
    vars.outputLimit = effect::kOutputLimit;
    samples[0] = level::smaller(level::larger(vars.out.L, -vars.outputLimit), vars.outputLimit);
    samples[1] = level::smaller(level::larger(vars.out.R, -vars.outputLimit), vars.outputLimit);
}
