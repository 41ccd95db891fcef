// The stylus: it follows the groove through a 14 kHz low-pass, may move at most `slewStep` per
// step (its inertia), and its movement is low-passed again. It runs many steps per sample with
// the sample's value held, and the steps' outputs are averaged back to one sample.
#include "effect/TRor2IzuEffect.h"

#include "runtime/ScriptValue.h"

#include <cstdint>

using lanes::notFinite;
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

// The same steps kept in registers, without the store rule. Without overflow the store rule
// changes nothing, so the results are the exact ones; an overflow leaves a trace (a non-finite
// state, or a non-finite requested movement) and then nothing is written and the caller runs the
// exact steps. For a positive limit the limiter's choice equals a clamp of the requested movement
// to plus or minus the limit, which keeps the stylus position's own chain short; other limits go
// the exact way.
bool TRor2IzuEffect::runStylusFast(std::int32_t steps) noexcept {
    if (!(vars.slewStep > 0)) {
        return false;
    }
    // A stylus that followed the groove within its limit through the last sample most likely
    // does so through this one too: try the short chain first.
    if (stylusFollowed && runStylusSteps<StylusMode::Following>(steps)) {
        return true;
    }
    stylusFollowed = false;
    return runStylusSteps<StylusMode::Limited>(steps);
}

template <TRor2IzuEffect::StylusMode mode>
bool TRor2IzuEffect::runStylusSteps(std::int32_t steps) noexcept {
    Variables& v = vars;
    const biquad::Ratios& r = osLpfRatios.of(v.osLpf);
    const __m128d limit = _mm_set1_pd(v.slewStep);
    const __m128d minusLimit = _mm_set1_pd(-v.slewStep);
    const Lanes in = Lanes::load(v.osIn);

    Lanes preX1 = Lanes::load(v.osPreLR.X1);
    Lanes preX2 = Lanes::load(v.osPreLR.X2);
    Lanes preY1 = Lanes::load(v.osPreLR.Y1);
    Lanes preY2 = Lanes::load(v.osPreLR.Y2);
    Lanes postX1 = Lanes::load(v.osPostLR.X1);
    Lanes postX2 = Lanes::load(v.osPostLR.X2);
    Lanes postY1 = Lanes::load(v.osPostLR.Y1);
    Lanes postY2 = Lanes::load(v.osPostLR.Y2);
    Lanes pos = Lanes::load(v.slewPos);
    Lanes lastPos = pos;
    Lanes sum = Lanes::zero();
    Lanes largestRequest = Lanes::zero();

    const auto followAndSmooth = [&]() noexcept {
        const Lanes request = preY1 - pos;
        largestRequest = Lanes{_mm_max_pd(largestRequest.v, lanes::abs(request).v)};
        lastPos = pos;
        if constexpr (mode == StylusMode::Following) {
            pos = pos + request;
        } else {
            pos = pos + Lanes{_mm_min_pd(_mm_max_pd(request.v, minusLimit), limit)};
        }
        const Lanes z = biquad::output(r, pos, postX1, postX2, postY1, postY2);
        postX2 = postX1;
        postX1 = pos;
        postY2 = postY1;
        postY1 = z;
        sum = sum + z;
    };

    // The first two steps still see older inputs in the pre-filter's memory...
    std::int32_t k = 0;
    for (; k < steps && k < 2; ++k) {
        const Lanes y = biquad::output(r, in, preX1, preX2, preY1, preY2);
        preX2 = preX1;
        preX1 = in;
        preY2 = preY1;
        preY1 = y;
        followAndSmooth();
    }
    // ...from then on it holds the sample's value three times, and the feed-forward part of
    // its sum is the same every step.
    const Lanes feedForward = r.b0 * in + r.b1 * in + r.b2 * in;
    for (; k < steps; ++k) {
        const Lanes y = feedForward - r.a1 * preY1 - r.a2 * preY2;
        preY2 = preY1;
        preY1 = y;
        followAndSmooth();
    }

    const LaneMask broken = notFinite(largestRequest) | notFinite(preY1) | notFinite(preY2) |
                            notFinite(postY1) | notFinite(postY2) | notFinite(pos) | notFinite(sum);
    if (broken.any()) {
        return false;
    }
    // Following without the limit is the exact path only if no step asked for more.
    const bool followed = !LaneMask{_mm_cmpgt_pd(largestRequest.v, limit)}.any();
    if constexpr (mode == StylusMode::Following) {
        if (!followed) {
            return false;
        }
    }
    stylusFollowed = followed;
    in.storeTo(v.osStepIn);
    preX1.storeTo(v.osPreLR.X1);
    preX2.storeTo(v.osPreLR.X2);
    preY1.storeTo(v.osPreLR.Y1);
    preY2.storeTo(v.osPreLR.Y2);
    preY1.storeTo(v.osPreOut);
    limited(preY1 - lastPos, Lanes{limit}).storeTo(v.slewDelta);
    pos.storeTo(v.slewNext);
    pos.storeTo(v.slewPos);
    postX1.storeTo(v.osPostLR.X1);
    postX2.storeTo(v.osPostLR.X2);
    postY1.storeTo(v.osPostLR.Y1);
    postY2.storeTo(v.osPostLR.Y2);
    postY1.storeTo(v.osPostOut);
    sum.storeTo(v.osSum);
    return true;
}
