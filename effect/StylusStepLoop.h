// The stylus steps in registers, written once for every variant. Only the variants' own
// translation units include this file, each compiled for its instruction-set level: everything
// here has internal linkage and uses nothing but the processor's intrinsics, so no function
// compiled for a newer processor can stand in for one of the plain library's.
//
// One step, on both channels:
//   pre-filter:   y = b0 in + b1 x1 + b2 x2 - a1 y1 - a2 y2 (from the third step on the input
//                 has been the held value three times, so the first three terms are one
//                 constant)
//   limiter:      request = y - pos; pos = pos + (the request, at most the limit either way)
//   post-filter:  z = b0 pos + b1 x1 + b2 x2 - a1 y1 - a2 y2; sum = sum + z
// Since b2 equals b0, the post-filter's b2 x2 is the b0 pos of two steps before: the same
// product of the same numbers, so it is taken from there instead of multiplied again.
#pragma once

#include "effect/StylusVariants.h"

#include <immintrin.h>

#include <cfloat>

namespace stylus {
namespace {

inline __m128d signBits() noexcept {
    return _mm_set1_pd(-0.0);
}

inline __m128d magnitude(__m128d x) noexcept {
    return _mm_andnot_pd(signBits(), x);
}

// All bits set in a lane that holds a NaN or an infinity.
inline __m128d notFinite(__m128d x) noexcept {
    return _mm_cmpnle_pd(magnitude(x), _mm_set1_pd(DBL_MAX));
}

inline __m128d load(const Stereo& pair) noexcept {
    return _mm_load_pd(&pair.L);
}

inline void store(__m128d value, Stereo& pair) noexcept {
    _mm_store_pd(&pair.L, value);
}

// How one step moves the stylus, and what the run keeps an eye on meanwhile (`watch`): enough to
// tell afterwards whether a request overflowed and whether one exceeded the limit.
//
// Each policy has:
//   start():                    the watch before the first step
//   move(pos, request, watch):  the new position; updates the watch
//   overflowed(watch):          lanes in which a request was not finite
//   exceeded(watch, limit):     lanes in which a request's magnitude was above the limit

// The largest requested magnitude so far (the maximum of SSE2, which drops a NaN; a NaN request
// comes only from a NaN pre-filter output or position, which stay NaN to the end of the run).
struct LargestRequest {
    static __m128d start() noexcept { return _mm_setzero_pd(); }
    static __m128d note(__m128d watch, __m128d request) noexcept {
        return _mm_max_pd(watch, magnitude(request));
    }
    static __m128d overflowed(__m128d watch) noexcept { return notFinite(watch); }
    static __m128d exceeded(__m128d watch, __m128d limit) noexcept {
        return _mm_cmpgt_pd(watch, limit);
    }
};

// Every request taken as it is.
struct Follow : LargestRequest {
    static __m128d move(__m128d pos, __m128d request, __m128d, __m128d& watch) noexcept {
        watch = note(watch, request);
        return _mm_add_pd(pos, request);
    }
};

// The formula's clamp: the larger of the request and minus the limit, then the smaller of that
// and the limit.
struct ClampByMaxMin : LargestRequest {
    static __m128d move(__m128d pos, __m128d request, __m128d limit, __m128d& watch) noexcept {
        watch = note(watch, request);
        const __m128d minusLimit = _mm_xor_pd(limit, signBits());
        return _mm_add_pd(pos, _mm_min_pd(_mm_max_pd(request, minusLimit), limit));
    }
};

#ifdef __SSE4_1__
// The clamp as a choice between the two possible new positions, both worked out meanwhile:
// pos + request, and pos plus the limit with the request's sign (pos + limit or pos - limit,
// chosen by the request's sign bit). The room left, limit - |request|, chooses: it is negative
// exactly when the request's magnitude is above the limit (a difference of two numbers is zero
// only when they are equal, and then it is +0). For every request but a NaN this equals adding
// the maximum-then-minimum: both zeros and every magnitude up to the limit are added as they
// are, larger ones and infinities as the limit; the position's chain is a subtraction, a
// magnitude, a subtraction and a blend. The watch is the least room left: negative when a request
// exceeded the limit, minus infinity when one was infinite. (A NaN request leaves a NaN room,
// which chooses pos + request: the position becomes NaN and stays so.)
struct ClampByBlend {
    static __m128d start() noexcept { return _mm_set1_pd(DBL_MAX); }
    static __m128d move(__m128d pos, __m128d request, __m128d limit, __m128d& watch) noexcept {
        const __m128d room = _mm_sub_pd(limit, magnitude(request));
        watch = _mm_min_pd(watch, room);
        const __m128d atLimit =
            _mm_blendv_pd(_mm_add_pd(pos, limit), _mm_sub_pd(pos, limit), request);
        return _mm_blendv_pd(_mm_add_pd(pos, request), atLimit, room);
    }
    static __m128d overflowed(__m128d watch) noexcept { return notFinite(watch); }
    static __m128d exceeded(__m128d watch, __m128d) noexcept {
        return _mm_cmplt_pd(watch, _mm_setzero_pd());
    }
};
#endif

#if defined(__AVX512DQ__) && defined(__AVX512VL__)
// The range operation: of the request and the limit the one with the smaller magnitude, with
// the request's sign (imm8 bits 1:0 = 10, bits 3:2 = 00). For every request but a NaN this
// equals the maximum-then-minimum, both zeros, subnormals, the limit itself and infinities
// included; a NaN request gives a NaN. The watch is the largest magnitude so far, by the same
// operation choosing the larger magnitude with the sign cleared (bits 1:0 = 11, 3:2 = 10), which
// keeps a NaN.
struct RangeOps {
    static constexpr int kSmallerMagnitudeSignOfFirst = 0x02;
    static constexpr int kLargerMagnitudePositive = 0x0B;
    static __m128d start() noexcept { return _mm_setzero_pd(); }
    static __m128d note(__m128d watch, __m128d request) noexcept {
        return _mm_range_pd(watch, request, kLargerMagnitudePositive);
    }
    static __m128d overflowed(__m128d watch) noexcept { return notFinite(watch); }
    static __m128d exceeded(__m128d watch, __m128d limit) noexcept {
        return _mm_cmpgt_pd(watch, limit);
    }
};
struct FollowByRange : RangeOps {
    static __m128d move(__m128d pos, __m128d request, __m128d, __m128d& watch) noexcept {
        watch = note(watch, request);
        return _mm_add_pd(pos, request);
    }
};
struct ClampByRange : RangeOps {
    static __m128d move(__m128d pos, __m128d request, __m128d limit, __m128d& watch) noexcept {
        watch = note(watch, request);
        return _mm_add_pd(pos, _mm_range_pd(request, limit, kSmallerMagnitudeSignOfFirst));
    }
};
#endif

// One run of steps with the movement policy `Move`; `mustFollow` refuses a run in which a
// request exceeded the limit. See Steps in StylusVariants.h.
template <class Move, bool mustFollow> bool runSteps(Run& run) noexcept {
    const __m128d b0 = _mm_set1_pd(run.b0);
    const __m128d b1 = _mm_set1_pd(run.b1);
    const __m128d b2 = _mm_set1_pd(run.b2);
    const __m128d a1 = _mm_set1_pd(run.a1);
    const __m128d a2 = _mm_set1_pd(run.a2);
    const __m128d limit = _mm_set1_pd(run.limit);
    const __m128d in = run.in.v;
    StereoBiquadState& pre = *run.pre;
    StereoBiquadState& post = *run.post;

    __m128d preX1 = load(pre.X1);
    __m128d preX2 = load(pre.X2);
    __m128d preY1 = load(pre.Y1);
    __m128d preY2 = load(pre.Y2);
    __m128d postX1 = load(post.X1);
    __m128d postX2 = load(post.X2);
    __m128d postY1 = load(post.Y1);
    __m128d postY2 = load(post.Y2);
    __m128d pos = load(*run.pos);
    __m128d lastPos = pos;
    __m128d sum = _mm_setzero_pd();
    __m128d watch = Move::start();
    // b2 x2 of the coming step and of the one after it.
    __m128d b2x2 = _mm_mul_pd(b2, postX2);
    __m128d b2x1 = _mm_mul_pd(b2, postX1);

    const auto followAndSmooth = [&]() noexcept {
        const __m128d request = _mm_sub_pd(preY1, pos);
        lastPos = pos;
        pos = Move::move(pos, request, limit, watch);
        const __m128d b0pos = _mm_mul_pd(b0, pos);
        __m128d z = _mm_add_pd(_mm_add_pd(b0pos, _mm_mul_pd(b1, postX1)), b2x2);
        z = _mm_sub_pd(_mm_sub_pd(z, _mm_mul_pd(a1, postY1)), _mm_mul_pd(a2, postY2));
        b2x2 = b2x1;
        b2x1 = b0pos;
        postX2 = postX1;
        postX1 = pos;
        postY2 = postY1;
        postY1 = z;
        sum = _mm_add_pd(sum, z);
    };

    // The first two steps still see older inputs in the pre-filter's memory...
    const std::int32_t steps = run.steps;
    std::int32_t k = 0;
    for (; k < steps && k < 2; ++k) {
        __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, preX1)),
                               _mm_mul_pd(b2, preX2));
        y = _mm_sub_pd(_mm_sub_pd(y, _mm_mul_pd(a1, preY1)), _mm_mul_pd(a2, preY2));
        preX2 = preX1;
        preX1 = in;
        preY2 = preY1;
        preY1 = y;
        followAndSmooth();
    }
    // ...from then on it holds the sample's value three times, and the feed-forward part of its
    // sum is the same every step.
    const __m128d feedForward =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, in)), _mm_mul_pd(b2, in));
    for (; k < steps; ++k) {
        const __m128d y =
            _mm_sub_pd(_mm_sub_pd(feedForward, _mm_mul_pd(a1, preY1)), _mm_mul_pd(a2, preY2));
        preY2 = preY1;
        preY1 = y;
        followAndSmooth();
    }

    // The run's end is judged and kept here and again in the paired loop below: taken out into a
    // shared function (the registers handed over in a struct) it made g++ 12 compile the range
    // variant's loop two and a half times slower.
    const __m128d broken =
        _mm_or_pd(_mm_or_pd(_mm_or_pd(Move::overflowed(watch), notFinite(preY1)),
                            _mm_or_pd(notFinite(preY2), notFinite(postY1))),
                  _mm_or_pd(_mm_or_pd(notFinite(postY2), notFinite(pos)), notFinite(sum)));
    if (_mm_movemask_pd(broken) != 0) {
        return false;
    }
    const bool followed = _mm_movemask_pd(Move::exceeded(watch, limit)) == 0;
    if (mustFollow && !followed) {
        return false;
    }
    run.followed = followed;
    store(preX1, pre.X1);
    store(preX2, pre.X2);
    store(preY1, pre.Y1);
    store(preY2, pre.Y2);
    store(postX1, post.X1);
    store(postX2, post.X2);
    store(postY1, post.Y1);
    store(postY2, post.Y2);
    store(pos, *run.pos);
    run.lastPos.v = lastPos;
    run.sum.v = sum;
    return true;
}

#ifdef __AVX__
// The same steps with both low-passes' feedback in one 256-bit register: the pre-filter runs three
// steps ahead of the post-filter, and one multiplication by a1, one by a2 and two subtractions
// work out the pre-filter's step k + 3 in the low half and the post-filter's step k in the high
// half (each lane is the same operation on the same numbers as before). Both recurrences keep
// their length, but the processor has fewer operations to schedule around them; the pre-filter's
// lead leaves the limiter and the post-filter's feed-forward sum time to be ready. For three
// steps or more.
template <class Move, bool mustFollow> bool runStepsPaired(Run& run) noexcept {
    const __m128d b0 = _mm_set1_pd(run.b0);
    const __m128d b1 = _mm_set1_pd(run.b1);
    const __m128d b2 = _mm_set1_pd(run.b2);
    const __m128d a1 = _mm_set1_pd(run.a1);
    const __m128d a2 = _mm_set1_pd(run.a2);
    const __m256d a1Both = _mm256_set1_pd(run.a1);
    const __m256d a2Both = _mm256_set1_pd(run.a2);
    const __m128d limit = _mm_set1_pd(run.limit);
    const __m128d in = run.in.v;
    StereoBiquadState& pre = *run.pre;
    StereoBiquadState& post = *run.post;

    // The pre-filter's first three steps: two that still see older inputs, then one with the
    // held value three times in its memory.
    const __m128d preX1 = load(pre.X1);
    const __m128d preX2 = load(pre.X2);
    const __m128d feedForward =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, in)), _mm_mul_pd(b2, in));
    const auto preStep = [&](__m128d sum, __m128d y1, __m128d y2) noexcept {
        return _mm_sub_pd(_mm_sub_pd(sum, _mm_mul_pd(a1, y1)), _mm_mul_pd(a2, y2));
    };
    const __m128d y0 = load(pre.Y2);
    const __m128d y1 = load(pre.Y1);
    const __m128d y2 = preStep(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, preX1)), _mm_mul_pd(b2, preX2)),
        y1, y0);
    const __m128d y3 = preStep(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(b0, in), _mm_mul_pd(b1, in)), _mm_mul_pd(b2, preX1)), y2,
        y1);
    const __m128d y4 = preStep(feedForward, y3, y2);

    // The pre-filter's outputs the coming post-filter steps' requests take, oldest first.
    __m128d request0 = y2;
    __m128d request1 = y3;
    // Low half the pre-filter, high half the post-filter.
    __m256d feedback1 = _mm256_insertf128_pd(_mm256_castpd128_pd256(y4), load(post.Y1), 1);
    __m256d feedback2 = _mm256_insertf128_pd(_mm256_castpd128_pd256(y3), load(post.Y2), 1);
    const __m256d feedForwardLow = _mm256_castpd128_pd256(feedForward);
    __m256d sums = _mm256_setzero_pd();

    __m128d postX1 = load(post.X1);
    __m128d postX2 = load(post.X2);
    __m128d pos = load(*run.pos);
    __m128d lastPos = pos;
    __m128d watch = Move::start();
    __m128d b2x2 = _mm_mul_pd(b2, postX2);
    __m128d b2x1 = _mm_mul_pd(b2, postX1);

    // The limiter's step and the post-filter's feed-forward sum for the request `target - pos`.
    const auto follow = [&](__m128d target) noexcept {
        lastPos = pos;
        pos = Move::move(pos, _mm_sub_pd(target, pos), limit, watch);
        const __m128d b0pos = _mm_mul_pd(b0, pos);
        const __m128d sum = _mm_add_pd(_mm_add_pd(b0pos, _mm_mul_pd(b1, postX1)), b2x2);
        b2x2 = b2x1;
        b2x1 = b0pos;
        postX2 = postX1;
        postX1 = pos;
        return sum;
    };

    // Post-filter step k with pre-filter step k + 3.
    const std::int32_t steps = run.steps;
    for (std::int32_t k = 1; k <= steps - 3; ++k) {
        const __m128d sum = follow(request0);
        const __m256d both = _mm256_insertf128_pd(feedForwardLow, sum, 1);
        const __m256d y = _mm256_sub_pd(_mm256_sub_pd(both, _mm256_mul_pd(a1Both, feedback1)),
                                        _mm256_mul_pd(a2Both, feedback2));
        feedback2 = feedback1;
        feedback1 = y;
        sums = _mm256_add_pd(sums, y);
        request0 = request1;
        request1 = _mm256_castpd256_pd128(feedback2);
    }
    // The last three post-filter steps, on pre-filter outputs already worked out.
    const __m128d preY1 = _mm256_castpd256_pd128(feedback1);
    const __m128d preY2 = _mm256_castpd256_pd128(feedback2);
    __m128d postY1 = _mm256_extractf128_pd(feedback1, 1);
    __m128d postY2 = _mm256_extractf128_pd(feedback2, 1);
    __m128d total = _mm256_extractf128_pd(sums, 1);
    const auto postStep = [&](__m128d target) noexcept {
        const __m128d z =
            _mm_sub_pd(_mm_sub_pd(follow(target), _mm_mul_pd(a1, postY1)), _mm_mul_pd(a2, postY2));
        postY2 = postY1;
        postY1 = z;
        total = _mm_add_pd(total, z);
    };
    postStep(request0);
    postStep(request1);
    postStep(preY1);

    const __m128d broken =
        _mm_or_pd(_mm_or_pd(_mm_or_pd(Move::overflowed(watch), notFinite(preY1)),
                            _mm_or_pd(notFinite(preY2), notFinite(postY1))),
                  _mm_or_pd(_mm_or_pd(notFinite(postY2), notFinite(pos)), notFinite(total)));
    if (_mm_movemask_pd(broken) != 0) {
        return false;
    }
    const bool followed = _mm_movemask_pd(Move::exceeded(watch, limit)) == 0;
    if (mustFollow && !followed) {
        return false;
    }
    run.followed = followed;
    store(in, pre.X1);
    store(in, pre.X2);
    store(preY1, pre.Y1);
    store(preY2, pre.Y2);
    store(postX1, post.X1);
    store(postX2, post.X2);
    store(postY1, post.Y1);
    store(postY2, post.Y2);
    store(pos, *run.pos);
    run.lastPos.v = lastPos;
    run.sum.v = total;
    return true;
}

// The paired steps where there are three or more, else the plain ones.
template <class Move, bool mustFollow> bool runStepsPairedIfLong(Run& run) noexcept {
    return run.steps >= 3 ? runStepsPaired<Move, mustFollow>(run) : runSteps<Move, mustFollow>(run);
}
#endif

// The limited steps' movement on pairs taken two at a time, each pair alone in its run (see
// LimiterSteps in StylusVariants.h).
template <class Move>
void limiterSteps(LimiterStep* steps, std::size_t count, double limit) noexcept {
    const __m128d limits = _mm_set1_pd(limit);
    for (std::size_t at = 0; at < count; at += 2) {
        LimiterStep& first = steps[at];
        LimiterStep& second = at + 1 < count ? steps[at + 1] : steps[at];
        const __m128d pos = _mm_set_pd(second.pos, first.pos);
        const __m128d request = _mm_set_pd(second.request, first.request);
        __m128d watch = Move::start();
        const __m128d next = Move::move(pos, request, limits, watch);
        const int exceeded = _mm_movemask_pd(Move::exceeded(watch, limits));
        const int overflowed = _mm_movemask_pd(Move::overflowed(watch));
        second.next = _mm_cvtsd_f64(_mm_unpackhi_pd(next, next));
        second.exceeded = (exceeded & 2) != 0;
        second.overflowed = (overflowed & 2) != 0;
        first.next = _mm_cvtsd_f64(next);
        first.exceeded = (exceeded & 1) != 0;
        first.overflowed = (overflowed & 1) != 0;
    }
}

} // namespace
} // namespace stylus
