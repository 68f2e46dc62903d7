// The nearest-colour search 16 entries at a time in byte lanes, on every
// x86-64. Distances are at most 3 x 63 = 189, so byte additions are exact.
#include "filters/nearest_color.h"

#if defined(__x86_64__)
#include <emmintrin.h>

#include "filters/lowest_hit.h"

// Multiplying repeats a component of 0 to 63 in all four bytes without a carry: 5 gives
// 0x05050505.
static inline __m128i broadcast(int component) { return _mm_set1_epi32(component * 0x01010101); }

static inline __m128i absdiff(const unsigned char *entries, __m128i target)
{
    // The aligned load needs entries on a 16-byte boundary, which the columns' alignas(64) and
    // steps of 16 give.
    const __m128i e = _mm_load_si128(reinterpret_cast<const __m128i *>(entries));
    // Saturation turns the negative difference into 0, so the OR keeps the other: 10 against 13
    // gives 0 | 3 = 3.
    return _mm_or_si128(_mm_subs_epu8(e, target), _mm_subs_epu8(target, e));
}

// The smallest byte, copied to every lane.
static inline __m128i broadcast_min(__m128i m)
{
    m = _mm_min_epu8(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epu8(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_min_epu8(m, _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, 0xB1), 0xB1));
    return _mm_min_epu8(m, _mm_or_si128(_mm_slli_epi16(m, 8), _mm_srli_epi16(m, 8)));
}

int nearest_color_sse2(const PaletteColumns &columns, int red, int green, int blue)
{
    const __m128i r = broadcast(red), g = broadcast(green), b = broadcast(blue);
    __m128i d[16], m[16];
    _Pragma("GCC unroll 16") for (int v = 0; v < 16; ++v)
    {
        const int k = 16 * v;
        d[v] = _mm_add_epi8(_mm_add_epi8(absdiff(columns.red + k, r), absdiff(columns.green + k, g)),
                            absdiff(columns.blue + k, b));
        // The minimum is folded in m, since d is compared against it afterwards.
        m[v] = d[v];
    }
    _Pragma("GCC unroll 4") for (int s = 8; s >= 1; s /= 2)
        _Pragma("GCC unroll 8") for (int v = 0; v < s; ++v) m[v] = _mm_min_epu8(m[v], m[v + s]);
    const __m128i smallest = broadcast_min(m[0]);
    uint64_t hits[4] = {};
    // Vector 5 covers entries 80 to 95, so its 16 bits go to hits[1] from bit 16.
    _Pragma("GCC unroll 16") for (int v = 0; v < 16; ++v)
    {
        const unsigned lanes = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(d[v], smallest));
        hits[v / 4] |= (uint64_t)lanes << (16 * (v % 4));
    }
    // The minimum came from d, so some bit is set, as lowest_hit requires; on ties the lowest
    // index wins, as in the plain search.
    return lowest_hit(hits);
}
#endif
