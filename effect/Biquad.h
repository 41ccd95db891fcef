// Second-order filter sections of the effect: a coefficient set (cut-off, angular step and raw
// coefficients), the two recipes that fill one, and one step of a channel pair's filter state.
// Coefficients and state are kept apart: one set drives both channels.
#pragma once

#include "effect/StereoLanes.h"
#include "runtime/ScriptValue.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

// The raw coefficients of one filter design; the filter divides them by A0 when it runs.
struct BiquadCoefficients {
    double Freq = 0.0;  // cut-off, Hz
    double W = 0.0;     // angular step per sample, radians
    double Alpha = 0.0; // sin(W) / (2 Q) with Q = 1/sqrt(2)
    double Cos = 0.0;   // cos(W)
    double B0 = 0.0;
    double B1 = 0.0;
    double B2 = 0.0;
    double A0 = 0.0;
    double A1 = 0.0;
    double A2 = 0.0;
};

// The memory of one filter on both channels: the last two inputs and the last two outputs.
struct StereoBiquadState {
    Stereo X1;
    Stereo X2;
    Stereo Y1;
    Stereo Y2;
};

namespace biquad {

// Q = 1/sqrt(2): the flattest pass band a second-order section has.
inline constexpr double kTwoQ = 1.4142135623730951;

// Angle and damping shared by both recipes, from the angular step already stored in `set.W`.
inline void fillAngle(BiquadCoefficients& set) noexcept {
    set.Alpha = script::stored(std::sin(set.W) / kTwoQ);
    set.Cos = script::stored(std::cos(set.W));
}

// The highest angular step a low-pass is designed for: a cut-off at 45 % of the rate. Beyond
// half the rate the recipe's poles leave the unit circle and the filter runs away, so the
// 14 kHz low-passes at rates below about 31 kHz sit at this limit instead.
inline constexpr double kHighestLowPassW = 0.9 * 3.141592653589793;

// A second-order low-pass at the angular step `w`.
inline void fillLowPass(BiquadCoefficients& set, double w) noexcept {
    const double step = script::stored(w);
    set.W = step > kHighestLowPassW ? kHighestLowPassW : step;
    fillAngle(set);
    set.B0 = script::stored((1 - set.Cos) * 0.5);
    set.B1 = script::stored(1 - set.Cos);
    set.B2 = set.B0;
    set.A0 = script::stored(1 + set.Alpha);
    set.A1 = script::stored(-2 * set.Cos);
    set.A2 = script::stored(1 - set.Alpha);
}

// The tone-arm stage's high-pass. Its numerator is scaled by the damping term rather than by the
// cosine: (1 - z^-1)^2 times (1 + Alpha)/2, still with the double zero at DC of a high-pass.
inline void fillToneArmHighPass(BiquadCoefficients& set, double w) noexcept {
    set.W = script::stored(w);
    fillAngle(set);
    set.B0 = script::stored((1 + set.Alpha) * 0.5);
    set.B1 = script::stored(-(1 + set.Alpha));
    set.B2 = set.B0;
    set.A0 = script::stored(1 + set.Alpha);
    set.A1 = script::stored(-2 * set.Cos);
    set.A2 = script::stored(1 - set.Alpha);
}

// The five coefficients normalised by A0, on both lanes. Each ratio is one division of the raw
// coefficients, so taking them once gives the values every filter step would compute.
struct Ratios {
    Lanes b0, b1, b2, a1, a2;

    static Ratios of(const BiquadCoefficients& set) noexcept {
        return {Lanes::both(set.B0 / set.A0), Lanes::both(set.B1 / set.A0),
                Lanes::both(set.B2 / set.A0), Lanes::both(set.A1 / set.A0),
                Lanes::both(set.A2 / set.A0)};
    }
};

// The ratios of one coefficient set, worked out again only when one of its raw coefficients
// changed (they change once per block at most).
class RatioMemory {
public:
    const Ratios& of(const BiquadCoefficients& set) noexcept {
        const Key now = {
            std::bit_cast<std::uint64_t>(set.B0), std::bit_cast<std::uint64_t>(set.B1),
            std::bit_cast<std::uint64_t>(set.B2), std::bit_cast<std::uint64_t>(set.A0),
            std::bit_cast<std::uint64_t>(set.A1), std::bit_cast<std::uint64_t>(set.A2)};
        if (!valid || now != key) {
            valid = true;
            key = now;
            ratios = Ratios::of(set);
        }
        return ratios;
    }

private:
    using Key = std::array<std::uint64_t, 6>;
    bool valid = false;
    Key key{};
    Ratios ratios{};
};

// The filter's output for input `x` with the state's memory, summed in the order written:
// feed-forward terms first, then the two feedback terms subtracted.
inline Lanes output(const Ratios& r, Lanes x, Lanes x1, Lanes x2, Lanes y1, Lanes y2) noexcept {
    return r.b0 * x + r.b1 * x1 + r.b2 * x2 - r.a1 * y1 - r.a2 * y2;
}

// One step on both channels: the output is stored under the store rule, the memory shifts, and
// the stored output is the result.
inline Lanes step(const Ratios& r, StereoBiquadState& state, Lanes x) noexcept {
    const Lanes x1 = Lanes::load(state.X1);
    const Lanes y1 = Lanes::load(state.Y1);
    const Lanes y =
        lanes::stored(output(r, x, x1, Lanes::load(state.X2), y1, Lanes::load(state.Y2)));
    x1.storeTo(state.X2);
    x.storeTo(state.X1);
    y1.storeTo(state.Y2);
    y.storeTo(state.Y1);
    return y;
}

} // namespace biquad
