// Both channels of the effect side by side: a stored pair of doubles and a two-lane SSE2
// register that computes on both at once. SSE2 add, subtract, multiply and divide give exactly
// the results of the scalar operations on each lane, and nothing here fuses a multiply into an
// add, so a formula written once on lanes gives the bits of the same formula written per channel.
#pragma once

#include <emmintrin.h>

#include <cfloat>

// A left and right value of one script variable pair, stored next to each other.
struct alignas(16) Stereo {
    double L = 0.0;
    double R = 0.0;
};

class Lanes {
public:
    __m128d v;

    static Lanes load(const Stereo& pair) noexcept { return {_mm_load_pd(&pair.L)}; }
    static Lanes of(double left, double right) noexcept { return {_mm_set_pd(right, left)}; }
    static Lanes both(double value) noexcept { return {_mm_set1_pd(value)}; }
    static Lanes zero() noexcept { return {_mm_setzero_pd()}; }

    void storeTo(Stereo& pair) const noexcept { _mm_store_pd(&pair.L, v); }
    double left() const noexcept { return _mm_cvtsd_f64(v); }
    double right() const noexcept { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

    friend Lanes operator+(Lanes a, Lanes b) noexcept { return {_mm_add_pd(a.v, b.v)}; }
    friend Lanes operator-(Lanes a, Lanes b) noexcept { return {_mm_sub_pd(a.v, b.v)}; }
    friend Lanes operator*(Lanes a, Lanes b) noexcept { return {_mm_mul_pd(a.v, b.v)}; }
    friend Lanes operator/(Lanes a, Lanes b) noexcept { return {_mm_div_pd(a.v, b.v)}; }
};

// A per-lane mask: all bits set where a comparison held.
struct LaneMask {
    __m128d m;

    bool any() const noexcept { return _mm_movemask_pd(m) != 0; }
    friend LaneMask operator|(LaneMask a, LaneMask b) noexcept { return {_mm_or_pd(a.m, b.m)}; }
};

namespace lanes {

inline __m128d signBits() noexcept {
    return _mm_set1_pd(-0.0);
}

// The magnitude: the sign bit cleared, as fabs does.
inline Lanes abs(Lanes x) noexcept {
    return {_mm_andnot_pd(signBits(), x.v)};
}

inline LaneMask greater(Lanes a, Lanes b) noexcept {
    return {_mm_cmpgt_pd(a.v, b.v)};
}
inline LaneMask less(Lanes a, Lanes b) noexcept {
    return {_mm_cmplt_pd(a.v, b.v)};
}
// True where the value is a NaN or an infinity.
inline LaneMask notFinite(Lanes x) noexcept {
    return {_mm_cmpnle_pd(abs(x).v, _mm_set1_pd(DBL_MAX))};
}

// True where the value is a NaN.
inline LaneMask isNan(Lanes x) noexcept {
    return {_mm_cmpunord_pd(x.v, x.v)};
}

// Per lane: `whereTrue` where the mask is set, `otherwise` elsewhere.
inline Lanes select(LaneMask mask, Lanes whereTrue, Lanes otherwise) noexcept {
    return {_mm_or_pd(_mm_and_pd(mask.m, whereTrue.v), _mm_andnot_pd(mask.m, otherwise.v))};
}

// The larger and the smaller of two values per lane as fmax and fmin give them: a NaN loses.
inline Lanes larger(Lanes a, Lanes b) noexcept {
    return select(greater(b, a) | isNan(a), b, a);
}
inline Lanes smaller(Lanes a, Lanes b) noexcept {
    return select(less(b, a) | isNan(a), b, a);
}

// The store rule on both lanes without a branch: a NaN or an infinity becomes 0.
inline Lanes stored(Lanes x) noexcept {
    return {_mm_and_pd(_mm_cmple_pd(abs(x).v, _mm_set1_pd(DBL_MAX)), x.v)};
}

} // namespace lanes
