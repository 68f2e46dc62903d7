// The filters for machines with AVX-512 (F, BW, VL) and VBMI: the
// grayscale ones 32 rows to a vector (filter_skewed_lanes.h), the colour
// ones as the other paths' scans (filter_rows_in_registers.h) built for
// this path, the accurate filter with the AVX-512 search inline.
#include "filters/filters.h"

#if defined(__x86_64__)
#include "common/avx512_intrinsics.h"
#include "common/buffers.h"
#include "filters/filter_steps.h"

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")

#include "filters/filter_skewed_lanes.h"
#include "filters/filter_wavefront_kernels.h"
#include "filters/nearest_color_avx512.h"

namespace {

// Sixteen times of 32 rows are turned around by a network of byte permutes
// in three levels, each taking two registers (128 bytes) to two. From the
// rows: eight registers of four rows' 16 bytes each, then rows 8a to 8a + 7
// for times 8h to 8h + 7, then rows 16b to 16b + 15 for four times, then all
// 32 rows for two times. FORWARD[level][o][k] is the byte (of the two
// inputs, 0 to 127) that byte k of output o takes; the way back permutes by
// the inverses.
struct Network {
    unsigned char forward[3][2][64], back[3][2][64];
};

constexpr Network network()
{
    Network n{};
    for (int o = 0; o < 2; ++o) {
        for (int t = 0; t < 8; ++t)
            for (int r = 0; r < 8; ++r)
                n.forward[0][o][8 * t + r] = static_cast<unsigned char>(16 * r + 8 * o + t);
        for (int t = 0; t < 4; ++t)
            for (int r = 0; r < 16; ++r)
                n.forward[1][o][16 * t + r] = static_cast<unsigned char>((r < 8 ? 0 : 56) + 8 * (4 * o + t) + r);
        for (int s = 0; s < 2; ++s)
            for (int j = 0; j < 32; ++j)
                n.forward[2][o][32 * s + j] = static_cast<unsigned char>((j < 16 ? 0 : 48) + 16 * (2 * o + s) + j);
    }
    for (int level = 0; level < 3; ++level)
        for (int o = 0; o < 2; ++o)
            for (int k = 0; k < 64; ++k) {
                const int from = n.forward[level][o][k];
                n.back[level][from / 64][from % 64] = static_cast<unsigned char>(64 * o + k);
            }
    return n;
}

alignas(64) constexpr Network NETWORK = network();

// The two outputs of one level from two inputs.
inline void permute_pair(const unsigned char (&table)[2][64], __m512i a, __m512i b, __m512i &first, __m512i &second)
{
    first = _mm512_permutex2var_epi8(a, _mm512_load_si512(table[0]), b);
    second = _mm512_permutex2var_epi8(a, _mm512_load_si512(table[1]), b);
}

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

    static void times_from_rows(const unsigned char *const (&from)[N], unsigned char (*times)[N])
    {
        auto row = [&](int j) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(from[j])); };
        __m512i z[8], l1[4][2], l2[2][2][2];
        for (int q = 0; q < 8; ++q) {
            const __m256i low = _mm256_inserti128_si256(_mm256_castsi128_si256(row(4 * q)), row(4 * q + 1), 1);
            const __m256i high = _mm256_inserti128_si256(_mm256_castsi128_si256(row(4 * q + 2)), row(4 * q + 3), 1);
            z[q] = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
        }
        for (int a = 0; a < 4; ++a)
            permute_pair(NETWORK.forward[0], z[2 * a], z[2 * a + 1], l1[a][0], l1[a][1]);
        for (int b = 0; b < 2; ++b)
            for (int h = 0; h < 2; ++h)
                permute_pair(NETWORK.forward[1], l1[2 * b][h], l1[2 * b + 1][h], l2[b][h][0], l2[b][h][1]);
        for (int h = 0; h < 2; ++h)
            for (int g = 0; g < 2; ++g) {
                __m512i first, second;
                permute_pair(NETWORK.forward[2], l2[0][h][g], l2[1][h][g], first, second);
                _mm512_storeu_si512(times[8 * h + 4 * g], first);
                _mm512_storeu_si512(times[8 * h + 4 * g + 2], second);
            }
    }

    static void rows_from_times(const unsigned char (*times)[N], unsigned char *const (&to)[N], int lanes)
    {
        __m512i z[8], l1[4][2], l2[2][2][2];
        for (int h = 0; h < 2; ++h)
            for (int g = 0; g < 2; ++g)
                permute_pair(NETWORK.back[2], _mm512_loadu_si512(times[8 * h + 4 * g]),
                             _mm512_loadu_si512(times[8 * h + 4 * g + 2]), l2[0][h][g], l2[1][h][g]);
        for (int b = 0; b < 2; ++b)
            for (int h = 0; h < 2; ++h)
                permute_pair(NETWORK.back[1], l2[b][h][0], l2[b][h][1], l1[2 * b][h], l1[2 * b + 1][h]);
        for (int a = 0; a < 4; ++a)
            permute_pair(NETWORK.back[0], l1[a][0], l1[a][1], z[2 * a], z[2 * a + 1]);
        for (int q = 0; q < 8; ++q) {
            const __m128i four[4] = {_mm512_castsi512_si128(z[q]), _mm512_extracti32x4_epi32(z[q], 1),
                                     _mm512_extracti32x4_epi32(z[q], 2), _mm512_extracti32x4_epi32(z[q], 3)};
            for (int i = 0; i < 4 && 4 * q + i < lanes; ++i)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(to[4 * q + i]), four[i]);
        }
    }
};

} // namespace

void bilinear_avx512() { bilinear_skewed<Avx512Lanes>(); }
void trilinear_avx512() { trilinear_skewed<Avx512Lanes>(); }
void hyperlinear_avx512() { hyperlinear_skewed<Avx512Lanes>(); }
void color_bilinear_avx512() { color_bilinear_rows(); }
void accurate_color_bilinear_avx512()
{
    static NearestColorMemo memo; // this path's answers, kept from pass to pass
    accurate_color_bilinear_rows(nearest_color_keys, memo);
}

#pragma GCC pop_options
#endif
