// The nearest-colour search 64 entries at a time in byte lanes, for machines
// with AVX-512 BW. Components are 0 to 63, so a signed byte holds each
// difference and a byte each distance (at most 189); the compares give the
// map of nearest entries as four 64-bit masks.
#include "filters/nearest_color.h"

#if defined(__x86_64__)
// GCC 12's AVX-512 intrinsics start their results from a deliberately
// undefined vector, which its warnings of uninitialized use take for a fault.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "filters/lowest_hit.h"

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")

static inline __m512i absdiff(const unsigned char *entries, __m512i target)
{
    const __m512i e = _mm512_loadu_si512(entries);
    return _mm512_abs_epi8(_mm512_sub_epi8(e, target));
}

int nearest_color_avx512(const PaletteColumns &columns, int red, int green, int blue)
{
    const __m512i r = _mm512_set1_epi8((char)red), g = _mm512_set1_epi8((char)green),
                  b = _mm512_set1_epi8((char)blue);
    __m512i d[4];
    _Pragma("GCC unroll 4") for (int v = 0; v < 4; ++v)
    {
        const int k = 64 * v;
        d[v] = _mm512_add_epi8(_mm512_add_epi8(absdiff(columns.red + k, r), absdiff(columns.green + k, g)),
                               absdiff(columns.blue + k, b));
    }
    const __m512i m = _mm512_min_epu8(_mm512_min_epu8(d[0], d[1]), _mm512_min_epu8(d[2], d[3]));
    // The smallest byte: halve the lanes down to one, then copy it everywhere.
    __m256i y = _mm256_min_epu8(_mm512_castsi512_si256(m), _mm512_extracti64x4_epi64(m, 1));
    __m128i x = _mm_min_epu8(_mm256_castsi256_si128(y), _mm256_extracti128_si256(y, 1));
    x = _mm_min_epu8(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2)));
    x = _mm_min_epu8(x, _mm_shuffle_epi32(x, _MM_SHUFFLE(2, 3, 0, 1)));
    x = _mm_min_epu8(x, _mm_shufflelo_epi16(x, 0xB1));
    x = _mm_min_epu8(x, _mm_srli_epi16(x, 8));
    const __m512i smallest = _mm512_broadcastb_epi8(x);
    uint64_t hits[4];
    _Pragma("GCC unroll 4") for (int q = 0; q < 4; ++q) hits[q] = _mm512_cmpeq_epi8_mask(d[q], smallest);
    return lowest_hit(hits);
}

#pragma GCC pop_options
#endif
