// The stylus stage's steps in registers come in one variant per instruction-set level; they give
// the same bits and differ in how the limiter clamps a requested movement to at most the limit
// either way:
//
// - Sse2: a maximum with minus the limit, then a minimum with the limit (the formula's order);
// - Sse41: the request's magnitude compared with the limit by a subtraction, whose sign chooses
//   by a blend between the two new positions worked out meanwhile (pos + request, and pos plus
//   the limit with the request's sign);
// - Avx512: one range operation that keeps the smaller magnitude with the request's sign (and
//   both low-passes' feedback worked out in one 256-bit register).
//
// The variant is chosen once when the library is loaded: the fastest one this processor runs,
// unless the environment variable QUELLOMAT_STYLUS names another one it runs ("sse2", "sse4.1",
// "avx512"; for measuring). Tests choose one with `use`.
#pragma once

#include "effect/Biquad.h"
#include "effect/StereoLanes.h"

#include <cstddef>
#include <cstdint>

namespace stylus {

enum class Variant { Sse2, Sse41, Avx512 };

inline constexpr Variant kVariants[] = {Variant::Sse2, Variant::Sse41, Variant::Avx512};

// "sse2", "sse4.1", "avx512".
const char* nameOf(Variant variant) noexcept;

// Whether this processor (and its operating system) runs the variant.
bool runs(Variant variant) noexcept;

// The variant the effect uses now.
Variant active() noexcept;

// Makes every instance use `variant` from its next sample on; false (and nothing changes) when
// this processor cannot run it. Any thread; meant for tests and measurements.
bool use(Variant variant) noexcept;

// One sample's stylus steps in registers: what they start from and what they leave. Both
// channels at once; the low-pass ratios and the limit are the same on both.
struct Run {
    // Given.
    std::int32_t steps = 0;                        // 1 or more
    Lanes in;                                      // the sample's value, held for every step
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0; // the stylus low-pass ratios; b2 equals b0
    double limit = 0;                              // the largest movement per step, above 0
    // Carried from step to step, read before the first step and written after the last: the
    // low-passes before and after the limiter and the stylus position.
    StereoBiquadState* pre = nullptr;
    StereoBiquadState* post = nullptr;
    Stereo* pos = nullptr;
    // Left by a run that succeeded.
    Lanes sum;             // of the post-filter's outputs
    Lanes lastPos;         // the position before the last step
    bool followed = false; // no step asked for more than the limit
};

// A run of steps. Without overflow the store rule changes nothing, so these are the exact
// results; a run that overflows (a non-finite state or request) answers false and leaves the
// carried values as they were. Following takes every requested movement as it is and answers false
// as well when one asked for more than the limit; Limited clamps every movement.
using Steps = bool (*)(Run& run) noexcept;

// One limiter step on each of `count` pairs of a position and a request, as the limited steps
// take it (for tests): the new position, and whether the run would see the request as above the
// limit (`exceeded`) or as not finite (`overflowed`). The limit is above 0; no request is a NaN.
struct LimiterStep {
    double pos = 0;
    double request = 0;
    double next = 0;
    bool exceeded = false;
    bool overflowed = false;
};
using LimiterSteps = void (*)(LimiterStep* steps, std::size_t count, double limit) noexcept;

struct Kernels {
    Steps following;
    Steps limited;
    LimiterSteps limiter;
};

// The steps of the active variant.
const Kernels& kernels() noexcept;

} // namespace stylus
