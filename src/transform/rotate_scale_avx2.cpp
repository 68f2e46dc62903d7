// The three methods eight pixels at a time, for machines with AVX2: texels
// fetched by gather.
#include "transform/rotate_scale.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "common/buffers.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "transform/rotate_scale_lanes.h"

namespace {

struct Avx2 {
    static constexpr int N = 8;
    using Int = int32_t __attribute__((vector_size(32)));
    using Unsigned = uint32_t __attribute__((vector_size(32)));
    using Float = float __attribute__((vector_size(32)));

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

    // A texel is the low byte of the 32 bits gathered from its address. The
    // last three texels would read past texture, so they are read from
    // 65532 and shifted down; a shift of 32 or more (every code of -1)
    // gives 0, the outside's index.
    static void store_texels(unsigned char *dst, const unsigned char *src, Int code)
    {
        const __m256i c = (__m256i)code;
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

    // Two halves of four doubles, each rounded to float (as static_cast<float> does).
    using HalfDouble = double __attribute__((vector_size(32)));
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
