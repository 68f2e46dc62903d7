// The filters for machines with AVX-512 (F, BW, VL) and VBMI: the
// grayscale ones 32 rows to a vector (filter_skewed_lanes.h), the colour
// ones as the wavefront of filter_wavefront.h, the accurate filter
// searching with the AVX-512 search.
#include "filters/filters.h"

#if defined(__x86_64__)
#include "common/avx512_intrinsics.h"
#include "common/buffers.h"
#include "filters/filter_steps.h"

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")

#include "filters/filter_skewed_lanes.h"
#include "filters/filter_wavefront_kernels.h"

namespace {

struct Avx512Lanes {
    static constexpr int N = 32;
    using Words = unsigned short __attribute__((vector_size(64)));
    using Bytes = unsigned char __attribute__((vector_size(32)));
    using WordMask = short __attribute__((vector_size(64)));
    using ByteMask = signed char __attribute__((vector_size(32)));
    static Words widen(Bytes b) { return (Words)_mm512_cvtepu8_epi16((__m256i)b); }
    static Bytes narrow(Words w) { return (Bytes)_mm512_cvtepi16_epi8((__m512i)w); }
    // Lane k from lane k - 1 (or k + 1), the lane with nothing to take zeroed.
    static Words words_up(Words w)
    {
        const __m512i from = _mm512_set_epi16(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12,
                                              11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0);
        return (Words)_mm512_maskz_permutexvar_epi16(~1u, from, (__m512i)w);
    }
    static Bytes bytes_up(Bytes b)
    {
        const __m256i from = _mm256_set_epi8(30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12,
                                             11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0);
        return (Bytes)_mm256_maskz_permutexvar_epi8(~1u, from, (__m256i)b);
    }
    static Bytes bytes_down(Bytes b)
    {
        const __m256i from = _mm256_set_epi8(0, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14,
                                             13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
        return (Bytes)_mm256_maskz_permutexvar_epi8(~0u >> 1, from, (__m256i)b);
    }
};

} // namespace

void bilinear_avx512() { bilinear_skewed<Avx512Lanes>(); }
void trilinear_avx512() { trilinear_skewed<Avx512Lanes>(); }
void hyperlinear_avx512() { hyperlinear_skewed<Avx512Lanes>(); }
void accurate_color_bilinear_avx512() { accurate_color_bilinear_wavefront(nearest_color_avx512); }

#pragma GCC pop_options
#endif
