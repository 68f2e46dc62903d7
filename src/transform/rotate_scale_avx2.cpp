// The three methods eight pixels at a time, for machines with AVX2: texels
// read one by one from the lanes' codes (by gather where some lie outside),
// or, where the float method's window columns walk along a texture row, by
// byte shuffles from 16-byte spans of it.
#include "transform/rotate_scale.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/buffers.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

#pragma GCC push_options
#pragma GCC target("avx2,fma")

#include "transform/rotate_scale_lanes.h"

namespace {

struct Avx2 {
    static constexpr int N = 8;
    using Int = int32_t __attribute__((vector_size(32)));
    using Unsigned = uint32_t __attribute__((vector_size(32)));
    using Float = float __attribute__((vector_size(32)));

    static bool any_outside(Int code) { return _mm256_movemask_ps((__m256)code) != 0; }

    // In two halves: a 32-byte store that loads of its lanes follow was the slower.
    static void store_codes(int32_t *at, Int code)
    {
        _mm_store_si128(reinterpret_cast<__m128i *>(at), _mm256_castsi256_si128((__m256i)code));
        _mm_store_si128(reinterpret_cast<__m128i *>(at + 4), _mm256_extracti128_si256((__m256i)code, 1));
    }

    static Int truncate(Float f) { return (Int)_mm256_cvttps_epi32((__m256)f); }

    static void transpose(Int (&rows)[N])
    {
        __m256i a[N], b[N];
        for (int i = 0; i < N; i += 2) {
            a[i] = _mm256_unpacklo_epi32((__m256i)rows[i], (__m256i)rows[i + 1]);
            a[i + 1] = _mm256_unpackhi_epi32((__m256i)rows[i], (__m256i)rows[i + 1]);
        }
        for (int i = 0; i < N; i += 4)
            for (int j = 0; j < 2; ++j) {
                b[i + j] = _mm256_unpacklo_epi64(a[i + j], a[i + j + 2]);
                b[i + j + 2] = _mm256_unpackhi_epi64(a[i + j], a[i + j + 2]);
            }
        // b[0..3] hold rows 0, 2, 1, 3 of each half; b[4..7] the same four columns further on.
        const int order[4] = {0, 2, 1, 3};
        for (int i = 0; i < 4; ++i) {
            rows[order[i]] = (Int)_mm256_permute2x128_si256(b[i], b[i + 4], 0x20);
            rows[order[i] + 4] = (Int)_mm256_permute2x128_si256(b[i], b[i + 4], 0x31);
        }
    }

    // Where every code lies inside, the texels are read one by one, the
    // codes taken out of the vector two at a time: on the machines measured
    // eight byte loads beat a gather. Else a texel is the low byte of the 32
    // bits gathered from its address. The last three texels would read past
    // texture, so they are read from 65532 and shifted down; a shift of 32
    // or more (every code of -1) gives 0, the outside's index.
    static void store_texels(unsigned char *dst, const unsigned char *src, Int code)
    {
        const __m256i c = (__m256i)code;
        if (!any_outside(code)) {
            const __m128i low = _mm256_castsi256_si128(c), high = _mm256_extracti128_si256(c, 1);
            const uint64_t pairs[4] = {uint64_t(_mm_cvtsi128_si64(low)), uint64_t(_mm_extract_epi64(low, 1)),
                                       uint64_t(_mm_cvtsi128_si64(high)),
                                       uint64_t(_mm_extract_epi64(high, 1))};
            for (int i = 0; i < 4; ++i) {
                dst[2 * i] = src[static_cast<uint32_t>(pairs[i])];
                dst[2 * i + 1] = src[pairs[i] >> 32];
            }
            return;
        }
        const __m256i from = _mm256_min_epu32(c, _mm256_set1_epi32(TEXTURE_BYTES - 4));
        const __m256i shift = _mm256_slli_epi32(_mm256_sub_epi32(c, from), 3);
        const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int *>(src), from, 1);
        const __m256i texels = _mm256_srlv_epi32(words, shift);
        // The low byte of each lane, four to a half, then the halves side by side.
        const __m256i low_bytes =
            _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m256i packed = _mm256_shuffle_epi8(texels, low_bytes);
        const __m128i both =
            _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(dst), both);
    }

    // Sixteen texels where each eight read within 16 bytes from the lowest
    // of their first and last codes: two 16-byte loads and one byte shuffle.
    // Any other run, one with a texel outside among them, goes through
    // store_texels.
    static void store_run(unsigned char *dst, const unsigned char *src, Int first, Int second)
    {
        const __m256i c0 = (__m256i)first, c1 = (__m256i)second;
        const int b0 = std::min(_mm_cvtsi128_si32(_mm256_castsi256_si128(c0)), _mm256_extract_epi32(c0, 7));
        const int b1 = std::min(_mm_cvtsi128_si32(_mm256_castsi256_si128(c1)), _mm256_extract_epi32(c1, 7));
        const __m256i d0 = _mm256_sub_epi32(c0, _mm256_set1_epi32(b0));
        const __m256i d1 = _mm256_sub_epi32(c1, _mm256_set1_epi32(b1));
        // Every offset in 0..15, read unsigned; both bases far enough from
        // the texture's end for 16 bytes (a base of -1 is far above).
        constexpr unsigned last_base = TEXTURE_BYTES - 16;
        if (!_mm256_testz_si256(_mm256_or_si256(d0, d1), _mm256_set1_epi32(~15)) ||
            static_cast<unsigned>(b0) > last_base || static_cast<unsigned>(b1) > last_base) {
            store_texels(dst, src, first);
            store_texels(dst + N, src, second);
            return;
        }
        // Offsets to bytes: the first eight in the low half, the second eight
        // in the high half, each half beside its own 16 bytes of texture.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(d0, d1), _mm256_setzero_si256());
        const __m256i offsets = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 4, 1, 5, 1, 5));
        const __m256i spans = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(src + b0))),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + b1)), 1);
        const __m256i texels = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(spans, offsets), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm256_castsi256_si128(texels));
    }

    // An 8 x 8 block of bytes stored column by column (columns[8 j + r] is row
    // r of column j), written to the window as rows.
    static void store_columns(const unsigned char *columns, unsigned char *const *rows, int x)
    {
        __m128i pairs[4];
        for (int i = 0; i < 4; ++i) {
            const __m128i two = _mm_load_si128(reinterpret_cast<const __m128i *>(columns + 16 * i));
            pairs[i] = _mm_unpacklo_epi8(two, _mm_srli_si128(two, 8)); // columns 2i, 2i + 1 of each row
        }
        const __m128i top_left = _mm_unpacklo_epi16(pairs[0], pairs[1]);     // rows 0-3, columns 0-3
        const __m128i bottom_left = _mm_unpackhi_epi16(pairs[0], pairs[1]);  // rows 4-7, columns 0-3
        const __m128i top_right = _mm_unpacklo_epi16(pairs[2], pairs[3]);    // rows 0-3, columns 4-7
        const __m128i bottom_right = _mm_unpackhi_epi16(pairs[2], pairs[3]); // rows 4-7, columns 4-7
        const __m128i two_rows[4] = {
            _mm_unpacklo_epi32(top_left, top_right), _mm_unpackhi_epi32(top_left, top_right),
            _mm_unpacklo_epi32(bottom_left, bottom_right), _mm_unpackhi_epi32(bottom_left, bottom_right)};
        for (int i = 0; i < 4; ++i) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(rows[2 * i] + x), two_rows[i]);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(rows[2 * i + 1] + x),
                             _mm_srli_si128(two_rows[i], 8));
        }
    }

    // Two halves of four doubles, each rounded to float (as static_cast<float> does).
    using HalfDouble = double __attribute__((vector_size(32)));
    static constexpr bool fused_multiply_add = true;
    static HalfDouble multiply_add(HalfDouble a, double b, double c)
    {
        return (HalfDouble)_mm256_fmadd_pd((__m256d)a, _mm256_set1_pd(b), _mm256_set1_pd(c));
    }
    static Float narrow(HalfDouble low, HalfDouble high)
    {
        return (Float)_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps((__m256d)low)),
                                           _mm256_cvtpd_ps((__m256d)high), 1);
    }
};

} // namespace

void fixed_rotate_scale_avx2(float scale, float angle) { fixed_lanes<Avx2>(scale, angle); }
void float_rotate_scale_avx2(float scale, float angle) { float_lanes<Avx2>(scale, angle); }
void mathematical_rotate_scale_avx2(float scale, float angle) { mathematical_lanes<Avx2>(scale, angle); }

#pragma GCC pop_options
#endif
