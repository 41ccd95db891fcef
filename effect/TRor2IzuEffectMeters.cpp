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

// One channel of the slew measurement; `normDivisor` is 96000 for the left channel and the
// sample rate for the right one.
struct SlewChannel {
    double Stereo::*side;
    double normDivisor;
};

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
    // it stands.
    for (const SlewChannel channel : {SlewChannel{&Stereo::L, 96000}, {&Stereo::R, sampleRate}}) {
        const auto side = channel.side;
        double& slew = v.slew.*side;
        slew = stored(std::fabs(v.out.*side - v.prevOut.*side) * sampleRate);
        v.prevOut.*side = v.out.*side;
        v.slewPeak.*side = slew < 0.1 ? slew : level::larger(v.slewPeak.*side, slew);

        double& hold = v.slewHold.*side;
        v.slewNorm.*side = slew > 0 ? stored(std::fabs(slew / channel.normDivisor)) : 0;
        v.slewDecay.*side = stored(level::expOf(hold * -10.1 / sampleRate));
        hold = stored(level::larger(v.slewNorm.*side, v.slewDecay.*side * hold));
        v.slewHoldDb.*side = stored(level::larger(-40.0, level::dbOf(hold)));
        v.slewHoldDbClamp.*side = level::smaller(0.0, level::larger(-40.0, v.slewHoldDb.*side));
        v.slewDb.*side = stored(level::dbOf(slew / sampleRate) - level::dbOf(0));
    }
}
