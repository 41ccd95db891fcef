// What the editor shows of the signal: the clip lamp, the input and output VU needles and the
// output slew rate of each channel.
#include "effect/TRor2IzuEffect.h"

#include "effect/ClipLamp.h"
#include "effect/EffectDefinition.h"
#include "effect/LevelMath.h"
#include "runtime/ScriptValue.h"

#include <cmath>

using script::stored;

namespace {

// A needle moves by `step` meter units per sample towards its target and stays on the scale of
// -20 to +20.
void moveNeedle(double& needle, double target, double step) noexcept {
    if (target > needle) {
        needle = stored(needle + step);
    }
    if (needle > target) {
        needle = stored(needle - step);
    }
    if (needle > 20) {
        needle = 20;
    } else if (needle < -20) {
        needle = -20;
    }
}

// The larger of -40 and dB(x). Below 0.0098, whose dB is -40.04, the logarithm is clearly under
// -40 (its rounding moves it by far less), so the answer is -40 without taking it.
double atLeastMinus40Db(const level::LibraryMath& math, double x) noexcept {
    if (x < 0.0098) {
        return -40;
    }
    return level::larger(-40, math.db(x));
}

} // namespace

void TRor2IzuEffect::detectClipping() noexcept {
    clip::update(vars.clipLamp, vars.clipHold, vars.out.L, vars.out.R, sampleRate);
}

// The input's meters and the slew holds' decay wait for nothing the stylus computes: they run
// before it, so that the processor works them out while the stylus steps begin.
void TRor2IzuEffect::updateInputMeters() noexcept {
    Variables& v = vars;
    const level::LibraryMath math;
    // The needles read 0 at 21 dB below full scale.
    v.inLevel = stored((std::fabs(v.input.R) + std::fabs(v.input.L)) * 0.5);
    v.inLevelDb = stored(math.db(v.inLevel) + 18 + 3);
    v.inVuSpecStep = derived.vuSpecStep;
    moveNeedle(v.inVuSpec, v.inLevelDb, v.inVuSpecStep);
    v.inVuSlowStep = derived.vuSlowStep;
    moveNeedle(v.inVuSlow, v.inLevelDb, v.inVuSlowStep);
    v.inVuSpecShown = v.inVuSpec;
    v.inVuSlowShown = v.inVuSlow;

    // How far each hold decays in this sample, from the value the last sample left: faster the
    // higher it stands.
    const Lanes decayArgument =
        Lanes::load(v.slewHold) * Lanes::both(-10.1) / Lanes::both(sampleRate);
    lanes::stored(Lanes::of(math.exp(decayArgument.left()), math.exp(decayArgument.right())))
        .storeTo(v.slewDecay);
}

void TRor2IzuEffect::updateMeters() noexcept {
    Variables& v = vars;
    const level::LibraryMath math;
    v.outLevel = stored((std::fabs(v.out.R) + std::fabs(v.out.L)) * 0.5);
    v.outLevelDb = stored(3 + (math.db(v.outLevel) + 18));
    v.outVuSpecStep = derived.vuSpecStep;
    moveNeedle(v.outVuSpec, v.outLevelDb, v.outVuSpecStep);
    v.outVuSlowStep = derived.vuSlowStep;
    moveNeedle(v.outVuSlow, v.outLevelDb, v.outVuSlowStep);
    v.outVuSpecShown = v.outVuSpec;
    v.outVuSlowShown = v.outVuSlow;

    // Slew rate in full scale per second, its peak, and the decaying hold; both channels at once.
    const Lanes rate = Lanes::both(sampleRate);
    const Lanes out = Lanes::load(v.out);
    const Lanes slew = lanes::stored(lanes::abs(out - Lanes::load(v.prevOut)) * rate);
    slew.storeTo(v.slew);
    out.storeTo(v.prevOut);
    const Lanes peak = Lanes::load(v.slewPeak);
    lanes::select(lanes::less(slew, Lanes::both(0.1)), slew, lanes::larger(peak, slew))
        .storeTo(v.slewPeak);

    // Both channels' movement per sample, so that identical channels read alike (the unit of the
    // dB/sample readout beside the holds).
    const Lanes norm = lanes::select(lanes::greater(slew, Lanes::zero()),
                                     lanes::stored(lanes::abs(slew / rate)), Lanes::zero());
    norm.storeTo(v.slewNorm);
    const Lanes newHold =
        lanes::stored(lanes::larger(norm, Lanes::load(v.slewDecay) * Lanes::load(v.slewHold)));
    newHold.storeTo(v.slewHold);
    const Lanes holdDb = lanes::stored(
        Lanes::of(atLeastMinus40Db(math, newHold.left()), atLeastMinus40Db(math, newHold.right())));
    holdDb.storeTo(v.slewHoldDb);
    lanes::smaller(Lanes::zero(), lanes::larger(Lanes::both(-40), holdDb))
        .storeTo(v.slewHoldDbClamp);
    const Lanes perSample = slew / rate;
    lanes::stored(Lanes::of(math.db(perSample.left()), math.db(perSample.right())) -
                  Lanes::both(level::kFloorDb))
        .storeTo(v.slewDb);
}

void TRor2IzuEffect::publishReadings() noexcept {
    const Variables& v = vars;
    Readings& r = readings;
    r.clipLamp = v.clipLamp;
    r.inVuSpecShown = v.inVuSpecShown;
    r.inVuSlowShown = v.inVuSlowShown;
    r.outVuSpecShown = v.outVuSpecShown;
    r.outVuSlowShown = v.outVuSlowShown;
    r.slewPeakL = v.slewPeak.L;
    r.slewPeakR = v.slewPeak.R;
    r.slewHoldDbL = v.slewHoldDb.L;
    r.slewHoldDbClampL = v.slewHoldDbClamp.L;
    r.slewDbL = v.slewDb.L;
    r.slewHoldDbR = v.slewHoldDb.R;
    r.slewHoldDbClampR = v.slewHoldDbClamp.R;
    r.slewDbR = v.slewDb.R;
    r.trackingForce = v.trackingForce;
    r.resonanceHz = v.resonanceHz;
    r.dampingFactor = v.dampingFactor;
    r.panelWidth = v.panelWidth;
    r.panelHeight = v.panelHeight;
}

void TRor2IzuEffect::showSliderReadings() noexcept {
    DerivedValues shown;
    shown.update({sliders[effect::kInputTrimSlider], sliders[effect::kOutputTrimSlider],
                  sliders[effect::kResonanceSlider], sliders[effect::kDampingSlider],
                  sliders[effect::kSlewLimitSlider], sampleRate, vars.armGainExponent});
    readings.trackingForce = shown.trackingForce;
    readings.resonanceHz = shown.resonanceHz;
    readings.dampingFactor = shown.dampingFactor;
    readings.panelWidth = effect::kPanelWidth;
    readings.panelHeight = effect::kPanelHeight;
}
