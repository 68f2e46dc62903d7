// The AVX-512 nearest-colour search, for the files built for AVX-512 (after
// their #pragma GCC target, in an anonymous namespace), so that a filter
// can take it inline. 64 entries at a time in byte lanes: components are 0
// to 63, so a signed byte holds each difference and a byte each distance
// (at most 189); each distance and its entry's index make a 16-bit key, and
// the smallest key is the answer.
#pragma once
#include "common/avx512_intrinsics.h"
#include "filters/nearest_color.h"

namespace {

inline __m512i absdiff(const unsigned char *entries, __m512i target)
{
    const __m512i e = _mm512_loadu_si512(entries);
    return _mm512_abs_epi8(_mm512_sub_epi8(e, target));
}

inline int nearest_color_keys(const PaletteColumns &columns, int red, int green, int blue)
{
    const __m512i r = _mm512_set1_epi8((char)red), g = _mm512_set1_epi8((char)green),
                  b = _mm512_set1_epi8((char)blue);
    // Entry k's key: its distance in the high byte, k in the low byte. The
    // smallest key is the nearest entry, the lowest index among the equally
    // near.
    __m512i keys[8];
    _Pragma("GCC unroll 4") for (int v = 0; v < 4; ++v)
    {
        const int k = 64 * v;
        const __m512i d =
            _mm512_add_epi8(_mm512_add_epi8(absdiff(columns.red + k, r), absdiff(columns.green + k, g)),
                            absdiff(columns.blue + k, b));
        const __m512i index = _mm512_add_epi8(
            _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
                            41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
                            19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
            _mm512_set1_epi8(static_cast<char>(k)));
        keys[2 * v] = _mm512_unpacklo_epi8(index, d);
        keys[2 * v + 1] = _mm512_unpackhi_epi8(index, d);
    }
    _Pragma("GCC unroll 3") for (int s = 4; s >= 1; s /= 2)
        _Pragma("GCC unroll 4") for (int v = 0; v < s; ++v) keys[v] = _mm512_min_epu16(keys[v], keys[v + s]);
    const __m256i half = _mm256_min_epu16(_mm512_castsi512_si256(keys[0]), _mm512_extracti64x4_epi64(keys[0], 1));
    const __m128i quarter = _mm_min_epu16(_mm256_castsi256_si128(half), _mm256_extracti128_si256(half, 1));
    return _mm_cvtsi128_si32(_mm_minpos_epu16(quarter)) & 255;
}

} // namespace
