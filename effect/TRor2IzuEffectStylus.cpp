// The stylus: it follows the groove through a 14 kHz low-pass, may move at most `slewStep` per
// step (its inertia), and its movement is low-passed again. It runs many steps per sample with
// the sample's value held, and the steps' outputs are averaged back to one sample.
#include "effect/TRor2IzuEffect.h"

#include "effect/EffectDefinition.h"
#include "effect/StylusVariants.h"

#include "runtime/ScriptValue.h"

#include <bit>
#include <cstdint>
#include <numbers>

using lanes::select;
using lanes::stored;

namespace {

// The script host runs no loop more often than this for one sample.
constexpr std::int32_t kLoopLimit = 1000000;

// The number of whole steps of a factor: truncated, none for a factor below 1.
std::int32_t stepsOf(double oversampling) noexcept {
    if (oversampling >= kLoopLimit) {
        return kLoopLimit;
    }
    return oversampling >= 1 ? static_cast<std::int32_t>(oversampling) : 0;
}

// The limiter's movement for a requested one: kept when it is within the limit, otherwise the
// limit with the direction of the request.
Lanes limited(Lanes delta, Lanes limit) noexcept {
    const Lanes minusLimit{_mm_xor_pd(lanes::signBits(), limit.v)};
    const Lanes clamped = select(lanes::greater(delta, Lanes::zero()), limit, minusLimit);
    return select(lanes::greater(lanes::abs(delta), limit), clamped, delta);
}

} // namespace

void TRor2IzuEffect::runStylus() noexcept {
    Variables& v = vars;
    const Lanes osIn = Lanes::load(v.outLpfLR.Y1);
    osIn.storeTo(v.osIn);
    v.osSum = Stereo{};

    const std::int32_t steps = stepsOf(v.oversampling);
    if (steps > 0 && !runStylusFast(steps)) {
        runStylusExact(steps);
    }

    // The average divides by the factor itself, not by the whole steps that ran.
    const Lanes avg = stored(Lanes::load(v.osSum) / Lanes::both(v.oversampling));
    avg.storeTo(v.osAvg);
    avg.storeTo(v.out);
}

// Every store under the store rule, exactly as the formulas give it; for any input.
void TRor2IzuEffect::runStylusExact(std::int32_t steps) noexcept {
    Variables& v = vars;
    const biquad::Ratios& r = osLpfRatios.of(v.osLpf);
    const Lanes limit = Lanes::both(v.slewStep);
    const Lanes in = Lanes::load(v.osIn);
    for (std::int32_t k = 0; k < steps; ++k) {
        in.storeTo(v.osStepIn);
        biquad::step(r, v.osPreLR, in).storeTo(v.osPreOut);
        const Lanes pos = Lanes::load(v.slewPos);
        const Lanes delta = limited(stored(Lanes::load(v.osPreLR.Y1) - pos), limit);
        delta.storeTo(v.slewDelta);
        const Lanes next = stored(pos + delta);
        next.storeTo(v.slewNext);
        next.storeTo(v.slewPos);
        const Lanes z = biquad::step(r, v.osPostLR, next);
        z.storeTo(v.osPostOut);
        stored(Lanes::load(v.osSum) + z).storeTo(v.osSum);
    }
}

// The same steps kept in registers, without the store rule, by the stylus variant in use (see
// StylusVariants.h). Without overflow the store rule changes nothing, so the results are the
// exact ones; an overflow leaves a trace (a non-finite state, or a non-finite requested movement)
// and then nothing is written and the caller runs the exact steps. For a positive limit the
// limiter's choice equals a clamp of the requested movement to plus or minus the limit, which
// keeps the stylus position's own chain short; other limits go the exact way, and so does a
// low-pass whose B2 is not its B0 (the variants take the one for the other).
bool TRor2IzuEffect::runStylusFast(std::int32_t steps) noexcept {
    Variables& v = vars;
    if (!(v.slewStep > 0)) {
        return false;
    }
    const biquad::Ratios& r = osLpfRatios.of(v.osLpf);
    if (std::bit_cast<std::uint64_t>(r.b0.left()) != std::bit_cast<std::uint64_t>(r.b2.left())) {
        return false;
    }
    stylus::Run run;
    run.steps = steps;
    run.in = Lanes::load(v.osIn);
    run.b0 = r.b0.left();
    run.b1 = r.b1.left();
    run.b2 = r.b2.left();
    run.a1 = r.a1.left();
    run.a2 = r.a2.left();
    run.limit = v.slewStep;
    run.pre = &v.osPreLR;
    run.post = &v.osPostLR;
    run.pos = &v.slewPos;

    // A stylus that followed the groove within its limit through the last sample most likely
    // does so through this one too: try the short chain first.
    const stylus::Kernels& kernels = stylus::kernels();
    if (!(stylusFollowed && kernels.following(run)) && !kernels.limited(run)) {
        stylusFollowed = false;
        return false;
    }
    stylusFollowed = run.followed;

    const Lanes preY1 = Lanes::load(v.osPreLR.Y1);
    v.osStepIn = v.osIn;
    preY1.storeTo(v.osPreOut);
    limited(preY1 - run.lastPos, Lanes::both(v.slewStep)).storeTo(v.slewDelta);
    v.slewNext = v.slewPos;
    v.osPostOut = v.osPostLR.Y1;
    run.sum.storeTo(v.osSum);
    return true;
}

// The stylus low-pass for the factor in use, at the oversampled rate.
void TRor2IzuEffect::designStylusLowPass() noexcept {
    vars.osLpf.Freq = effect::kLowPassHz;
    biquad::fillLowPass(vars.osLpf, 2 * std::numbers::pi * effect::kLowPassHz /
                                        (vars.oversampling * sampleRate));
}
