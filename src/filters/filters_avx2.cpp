// The five filters as wavefronts (filter_wavefront.h), built for machines
// with AVX2: the grayscale ones sixteen rows to a vector
// (filter_skewed_lanes.h), the colour ones a row at a time, their results
// in registers (filter_rows_in_registers.h, the SSE2 path's scan: colour
// bilinear's table lookups are scalar loads either way); the accurate
// filter searches with the AVX2 search.
#include "filters/filters.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "common/buffers.h"
#include "filters/filter_steps.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "filters/filter_skewed_lanes.h"
#include "filters/filter_wavefront_kernels.h"

namespace {

// Sixteen rows of 16 bytes turned into sixteen columns, from `in` into m.
// Each round interleaves register i with register i + 8, which rotates the
// four bits of the register number and the four of the byte position by
// one; four rounds swap them.
void transpose_bytes(const Register16 *in, Register16 (&m)[16])
{
    for (int round = 0; round < 4; ++round) {
        const Register16 *from = round == 0 ? in : m;
        Register16 out[16];
        for (int i = 0; i < 8; ++i) {
            out[2 * i] = (Register16)_mm_unpacklo_epi8((__m128i)from[i], (__m128i)from[i + 8]);
            out[2 * i + 1] = (Register16)_mm_unpackhi_epi8((__m128i)from[i], (__m128i)from[i + 8]);
        }
        std::memcpy(m, out, sizeof m);
    }
}

struct Avx2Lanes : SixteenRows<transpose_bytes> {
    static Words widen(Bytes b) { return (Words)_mm256_cvtepu8_epi16((__m128i)b); }
    // The low eight bytes of each half of a pack, side by side.
    static Bytes narrow(Words w)
    {
        const __m256i packed = _mm256_packus_epi16((__m256i)w, (__m256i)w);
        return (Bytes)_mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
    }
    static Words words_up(Words w)
    {
        const __m256i x = (__m256i)w;
        return (Words)_mm256_alignr_epi8(x, _mm256_permute2x128_si256(x, x, 0x08), 14);
    }
    static Bytes bytes_up(Bytes b) { return (Bytes)_mm_slli_si128((__m128i)b, 1); }
    static Bytes bytes_down(Bytes b) { return (Bytes)_mm_srli_si128((__m128i)b, 1); }
};

} // namespace

void bilinear_avx2() { bilinear_skewed<Avx2Lanes>(); }
void trilinear_avx2() { trilinear_skewed<Avx2Lanes>(); }
void hyperlinear_avx2() { hyperlinear_skewed<Avx2Lanes>(); }
void color_bilinear_avx2() { color_bilinear_rows(); }
void accurate_color_bilinear_avx2()
{
    static NearestColorMemo memo; // this path's answers, kept from pass to pass
    accurate_color_bilinear_rows(nearest_color_avx2, memo);
}

#pragma GCC pop_options
#endif
