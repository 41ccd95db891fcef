// What the editor shows of the signal: the clip lamp, the input and output VU needles and the
// output slew rate of each channel.
#include "effect/TRor2IzuEffect.h"

#include "effect/ClipLamp.h"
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

} // namespace

void TRor2IzuEffect::detectClipping() noexcept {
    clip::update(vars.clipLamp, vars.clipHold, vars.out.L, vars.out.R, sampleRate);
}

void TRor2IzuEffect::updateMeters() noexcept {
    Variables& v = vars;
    // The needles read 0 at 21 dB below full scale.
    v.inLevel = stored((std::fabs(v.input.R) + std::fabs(v.input.L)) * 0.5);
    v.inLevelDb = stored(level::dbOf(v.inLevel) + 18 + 3);
    v.inVuSpecStep = derived.vuSpecStep;
    moveNeedle(v.inVuSpec, v.inLevelDb, v.inVuSpecStep);
    v.inVuSlowStep = derived.vuSlowStep;
    moveNeedle(v.inVuSlow, v.inLevelDb, v.inVuSlowStep);
    v.inVuSpecShown = v.inVuSpec;
    v.inVuSlowShown = v.inVuSlow;

    v.outLevel = stored((std::fabs(v.out.R) + std::fabs(v.out.L)) * 0.5);
    v.outLevelDb = stored(3 + (level::dbOf(v.outLevel) + 18));
    v.outVuSpecStep = derived.vuSpecStep;
    moveNeedle(v.outVuSpec, v.outLevelDb, v.outVuSpecStep);
    v.outVuSlowStep = derived.vuSlowStep;
    moveNeedle(v.outVuSlow, v.outLevelDb, v.outVuSlowStep);
    v.outVuSpecShown = v.outVuSpec;
    v.outVuSlowShown = v.outVuSlow;

    // Slew rate in full scale per second, its peak, and a hold that decays faster the higher
    // it stands; both channels at once.
    const Lanes rate = Lanes::both(sampleRate);
    const Lanes out = Lanes::load(v.out);
    const Lanes slew = lanes::stored(lanes::abs(out - Lanes::load(v.prevOut)) * rate);
    slew.storeTo(v.slew);
    out.storeTo(v.prevOut);
    const Lanes peak = Lanes::load(v.slewPeak);
    lanes::select(lanes::less(slew, Lanes::both(0.1)), slew, lanes::larger(peak, slew))
        .storeTo(v.slewPeak);

    // The left channel's movement is measured against 96 kHz, the right one's against the rate.
    const Lanes norm = lanes::select(lanes::greater(slew, Lanes::zero()),
                                     lanes::stored(lanes::abs(slew / Lanes::of(96000, sampleRate))),
                                     Lanes::zero());
    norm.storeTo(v.slewNorm);
    const Lanes hold = Lanes::load(v.slewHold);
    const Lanes decayArgument = hold * Lanes::both(-10.1) / rate;
    const Lanes decay = lanes::stored(
        Lanes::of(level::expOf(decayArgument.left()), level::expOf(decayArgument.right())));
    decay.storeTo(v.slewDecay);
    const Lanes newHold = lanes::stored(lanes::larger(norm, decay * hold));
    newHold.storeTo(v.slewHold);
    const Lanes holdDb = lanes::stored(lanes::larger(
        Lanes::both(-40), Lanes::of(level::dbOf(newHold.left()), level::dbOf(newHold.right()))));
    holdDb.storeTo(v.slewHoldDb);
    lanes::smaller(Lanes::zero(), lanes::larger(Lanes::both(-40), holdDb))
        .storeTo(v.slewHoldDbClamp);
    const Lanes perSample = slew / rate;
    lanes::stored(Lanes::of(level::dbOf(perSample.left()), level::dbOf(perSample.right())) -
                  Lanes::both(level::dbOf(0)))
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
