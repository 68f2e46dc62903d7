// The nearest-colour search 32 entries at a time in byte lanes, for machines
// with AVX2. Components are 0 to 63, so a signed byte holds each difference
// and a byte each distance (at most 189).
#include "filters/nearest_color.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "filters/lowest_hit.h"

__attribute__((target("avx2"))) static inline __m256i absdiff(const unsigned char *entries, __m256i target)
{
    const __m256i e = _mm256_load_si256(reinterpret_cast<const __m256i *>(entries));
    return _mm256_abs_epi8(_mm256_sub_epi8(e, target));
}

__attribute__((target("avx2"))) int nearest_color_avx2(const PaletteColumns &columns, int red, int green,
                                                       int blue)
{
    const __m256i r = _mm256_set1_epi8((char)red), g = _mm256_set1_epi8((char)green),
                  b = _mm256_set1_epi8((char)blue);
    __m256i d[8], m[8];
    _Pragma("GCC unroll 8") for (int v = 0; v < 8; ++v)
    {
        const int k = 32 * v;
        d[v] = _mm256_add_epi8(_mm256_add_epi8(absdiff(columns.red + k, r), absdiff(columns.green + k, g)),
                               absdiff(columns.blue + k, b));
        m[v] = d[v];
    }
    _Pragma("GCC unroll 3") for (int s = 4; s >= 1; s /= 2)
        _Pragma("GCC unroll 4") for (int v = 0; v < s; ++v) m[v] = _mm256_min_epu8(m[v], m[v + s]);
    // The smallest byte: halve the lanes down to one, then copy it everywhere.
    __m128i x = _mm_min_epu8(_mm256_castsi256_si128(m[0]), _mm256_extracti128_si256(m[0], 1));
    x = _mm_min_epu8(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2)));
    x = _mm_min_epu8(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)));
    x = _mm_min_epu8(x, _mm_shufflelo_epi16(x, 0xB1));
    x = _mm_min_epu8(x, _mm_srli_epi16(x, 8));
    const __m256i smallest = _mm256_broadcastb_epi8(x);
    uint64_t hits[4];
    _Pragma("GCC unroll 4") for (int q = 0; q < 4; ++q)
    {
        const uint32_t low = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(d[2 * q], smallest));
        const uint32_t high = (uint32_t)_mm256_movemask_epi8(_mm256_cmpeq_epi8(d[2 * q + 1], smallest));
        hits[q] = (uint64_t)high << 32 | low;
    }
    return lowest_hit(hits);
}
#endif
