// Whether two stretches of memory hold the same bytes, compared 16 bytes at a time. The C
// library's memcmp is not used for this: under Wine (where the Windows build is tested) it goes
// byte by byte, ten times slower than this.
#pragma once

#include <emmintrin.h>

#include <cstddef>

[[nodiscard]] inline bool sameBytes(const void* a, const void* b, std::size_t size) noexcept {
    const auto* p = static_cast<const unsigned char*>(a);
    const auto* q = static_cast<const unsigned char*>(b);
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + at));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xffff) {
            return false;
        }
    }
    for (; at < size; ++at) {
        if (p[at] != q[at]) {
            return false;
        }
    }
    return true;
}
