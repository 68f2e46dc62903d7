// The bilinear and trilinear scans with sixteen rows in AVX2 lanes, for a
// file that has set the AVX2 target (see filter_wavefront.h, whose
// wavefront this is, and whose proof of order it relies on).
//
// A band of sixteen rows k = 0..15 is walked as a wavefront in which row k
// takes column c = t - SKEW k at time t, all sixteen rows of one time at
// once, in 16-bit lanes. At one time the lanes must not depend on each
// other: a conflicting pair of steps lies at most one row and one column
// apart, so their times differ by at least SKEW - 1 and they share a time
// only when SKEW is too small. The bilinear step reads only its four
// neighbours: its conflicting pairs in neighbouring rows share a column, so
// SKEW = 1 keeps their times apart. The trilinear step also reads the
// diagonals, and (k, c) and (k + 1, c - 1) would share a time with SKEW = 1:
// it takes SKEW = 2.
//
// The band is first copied in skewed order, time by time (a vector of time t
// holds pixel (k, t - SKEW k) in lane k), twice: its rows, and the rows one
// below (so that the lane k of the second copy holds row k + 1, the rows
// below being still unfiltered when read). The new values go to a third
// copy, turned back into rows and stored. The row above the band is final;
// its pixels enter lane 0 as the values of a row -1.
//
// Every time walks all sixteen lanes; a lane whose column lies outside the
// inside keeps the pixel it was given, so the copy back stores only
// unchanged bytes there.
#pragma once
#include <immintrin.h>

#include <cstring>

#include "filters/filter_scan.h"
#include "filters/filter_steps.h"

namespace {

constexpr int LANES = 16;

// Sixteen rows of 16 bytes turned into sixteen columns, in place. Each round
// interleaves register i with register i + 8, which rotates the four bits of
// the register number and the four of the byte position by one; four
// rounds swap them.
inline void transpose_bytes(__m128i (&m)[LANES])
{
    for (int round = 0; round < 4; ++round) {
        __m128i out[LANES];
        for (int i = 0; i < LANES / 2; ++i) {
            out[2 * i] = _mm_unpacklo_epi8(m[i], m[i + LANES / 2]);
            out[2 * i + 1] = _mm_unpackhi_epi8(m[i], m[i + LANES / 2]);
        }
        std::memcpy(m, out, sizeof m);
    }
}

// Lane k takes lane k - 1; lane 0 takes 0.
inline __m256i lanes_up(__m256i x)
{
    return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(x, x, 0x08), 14);
}

inline __m256i widen(__m128i bytes) { return _mm256_cvtepu8_epi16(bytes); }

// The low eight bytes of each half of a pack, side by side.
inline __m128i narrow(__m256i packed)
{
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08));
}

template <int SKEW>
struct SkewedBand {
    // Times from FIRST (every lane still left of the inside, so that the
    // first steps find the left border in their lanes) past the last step,
    // in blocks of sixteen. The copies read one time more at either end.
    static constexpr int FIRST = -LANES;
    static constexpr int BLOCKS = (SCAN_PIXELS + SKEW * (LANES - 1) + 1 - FIRST + LANES - 1) / LANES;
    static constexpr int TIMES = BLOCKS * LANES;

    alignas(16) unsigned char rows[1 + TIMES + 1][LANES];
    alignas(16) unsigned char below[1 + TIMES + 1][LANES];
    alignas(16) unsigned char result[TIMES][LANES];

    // Pixel (k, c) of the band whose row 0 starts at first.
    static unsigned char *pixel(unsigned char *first, int k, int c) { return first + k * SCREEN_WIDTH + c; }

    void load(unsigned char *first)
    {
        for (int block = 0; block < BLOCKS; ++block) {
            const int c0 = FIRST + block * LANES;
            __m128i m[LANES], n[LANES];
            for (int k = 0; k < LANES; ++k) {
                m[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel(first, k, c0 - SKEW * k)));
                n[k] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel(first, k + 1, c0 - SKEW * k)));
            }
            transpose_bytes(m);
            transpose_bytes(n);
            std::memcpy(rows[1 + block * LANES], m, sizeof m);
            std::memcpy(below[1 + block * LANES], n, sizeof n);
        }
        for (int end : {0, 1 + TIMES}) {
            std::memset(rows[end], 0, LANES);
            std::memset(below[end], 0, LANES);
        }
    }

    void store(unsigned char *first) const
    {
        for (int block = 0; block < BLOCKS; ++block) {
            const int c0 = FIRST + block * LANES;
            __m128i m[LANES];
            std::memcpy(m, result[block * LANES], sizeof m);
            transpose_bytes(m);
            for (int k = 0; k < LANES; ++k)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel(first, k, c0 - SKEW * k)), m[k]);
        }
    }

    // The vector of time t from a copy, widened to 16 bits.
    static __m256i at(const unsigned char (*copy)[LANES], int t)
    {
        return widen(_mm_load_si128(reinterpret_cast<const __m128i *>(copy[1 + t - FIRST])));
    }

    // Walks the band: step(t, left, above, centre, right, below_of) gives the
    // unmasked new values of time t. above(d) is the vector of row k - 1 at
    // column c + d (d = -1, 0, 1), below_of(d) that of row k + 1.
    template <typename Step>
    void walk(unsigned char *first, Step step)
    {
        const unsigned char *const above_band = first - SCREEN_WIDTH;
        // Lane k is inside at time t when SKEW k <= t < SKEW k + SCAN_PIXELS.
        const __m256i lane_start =
            _mm256_setr_epi16(0, SKEW, 2 * SKEW, 3 * SKEW, 4 * SKEW, 5 * SKEW, 6 * SKEW, 7 * SKEW, 8 * SKEW,
                              9 * SKEW, 10 * SKEW, 11 * SKEW, 12 * SKEW, 13 * SKEW, 14 * SKEW, 15 * SKEW);
        const __m256i lane_end = _mm256_add_epi16(lane_start, _mm256_set1_epi16(SCAN_PIXELS));
        // up[j]: the new values of time t - 1 - j moved one lane down (row k
        // sees row k - 1), with lane 0 the row above the band at the column
        // lane 0 takes SKEW later.
        __m256i left = _mm256_setzero_si256(), up[3] = {left, left, left};
        for (int t = FIRST; t < FIRST + TIMES; ++t) {
            const __m256i centre = at(rows, t);
            auto above = [&](int d) { return up[SKEW - 1 - d]; };
            auto below_of = [&](int d) { return at(below, t + d); };
            const __m256i computed = step(left, above, centre, at(rows, t + 1), below_of);
            const __m256i now = _mm256_set1_epi16(static_cast<short>(t));
            const __m256i inside =
                _mm256_andnot_si256(_mm256_cmpgt_epi16(lane_start, now), _mm256_cmpgt_epi16(lane_end, now));
            const __m256i value = _mm256_blendv_epi8(centre, computed, inside);
            _mm_store_si128(reinterpret_cast<__m128i *>(result[t - FIRST]),
                            narrow(_mm256_packus_epi16(value, value)));
            left = value;
            up[2] = up[1];
            up[1] = up[0];
            up[0] = _mm256_or_si256(lanes_up(value),
                                    _mm256_zextsi128_si256(_mm_cvtsi32_si128(above_band[t + SKEW])));
        }
    }
};

// Bands of sixteen rows in lanes, the rows left over by the plain step.
template <int SKEW, typename LaneStep, typename PlainStep>
void filter_skewed(LaneStep lane_step, PlainStep plain_step)
{
    SkewedBand<SKEW> band;
    int row = 0;
    for (; row + LANES <= SCAN_PIXELS; row += LANES) {
        unsigned char *const first = composite + SCAN_START + row * SCREEN_WIDTH;
        band.load(first);
        band.walk(first, lane_step);
        band.store(first);
    }
    for (; row < SCAN_PIXELS; ++row)
        for (int column = 0; column < SCAN_PIXELS; ++column)
            plain_step(composite + SCAN_START + row * SCREEN_WIDTH + column);
}

inline __m256i average(__m256i sum, int shift, __m256i centre)
{
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_srli_epi16(sum, shift), centre), 1);
}

void bilinear_skewed()
{
    filter_skewed<1>(
        [](__m256i left, auto above, __m256i centre, __m256i right, auto below_of) {
            const __m256i sum =
                _mm256_add_epi16(_mm256_add_epi16(left, right), _mm256_add_epi16(above(0), below_of(0)));
            return average(sum, 2, centre);
        },
        [](unsigned char *p) { bilinear_step(p); });
}

void trilinear_skewed()
{
    filter_skewed<2>(
        [](__m256i left, auto above, __m256i centre, __m256i right, auto below_of) {
            const __m256i row_above = _mm256_add_epi16(_mm256_add_epi16(above(-1), above(0)), above(1));
            const __m256i row_below =
                _mm256_add_epi16(_mm256_add_epi16(below_of(-1), below_of(0)), below_of(1));
            const __m256i sum =
                _mm256_add_epi16(_mm256_add_epi16(row_above, row_below), _mm256_add_epi16(left, right));
            return average(sum, 3, centre);
        },
        [](unsigned char *p) { trilinear_step(p); });
}

// Hyperlinear reads the 3 x 3 block and writes the four diagonals, not the
// centre. Conflicting steps lie up to two columns apart across one row, so
// three columns of skew keep every pair of them at different times (the
// proof of filter_wavefront.h, with the bound made strict). Its lanes hold
// the rows -1 to 14 of a band of fourteen: the steps of rows 0 and 13 write
// into the rows beside the band, which are copied back with it. The copy is
// the pixels themselves in skewed order, every step reading its block from
// the vectors of times t - 4 to t + 4 (rows above are a lane up, rows below
// a lane down) and blending its four writes into them.
struct HyperlinearBand {
    static constexpr int SKEW = 3;
    static constexpr int ROWS = LANES - 2;
    static constexpr int REACH = SKEW + 1; // times a step reads on either side
    static constexpr int FIRST = -LANES;
    static constexpr int BLOCKS = (SCAN_PIXELS + SKEW * (ROWS - 1) + REACH - FIRST + LANES - 1) / LANES;
    static constexpr int TIMES = BLOCKS * LANES;

    alignas(16) unsigned char rows[TIMES + 1][LANES];
    alignas(16) unsigned char result[TIMES][LANES];

    // Lane j holds row j - 1 of the band whose row 0 starts at first.
    static unsigned char *lane_pixel(unsigned char *first, int j, int c0)
    {
        return first + (j - 1) * SCREEN_WIDTH + c0 - SKEW * (j - 1);
    }

    void load(unsigned char *first)
    {
        for (int block = 0; block < BLOCKS; ++block) {
            __m128i m[LANES];
            for (int j = 0; j < LANES; ++j)
                m[j] = _mm_loadu_si128(
                    reinterpret_cast<const __m128i *>(lane_pixel(first, j, FIRST + block * LANES)));
            transpose_bytes(m);
            std::memcpy(rows[block * LANES], m, sizeof m);
        }
        std::memset(rows[TIMES], 0, LANES);
    }

    void store(unsigned char *first) const
    {
        for (int block = 0; block < BLOCKS; ++block) {
            __m128i m[LANES];
            std::memcpy(m, result[block * LANES], sizeof m);
            transpose_bytes(m);
            for (int j = 0; j < LANES; ++j)
                _mm_storeu_si128(reinterpret_cast<__m128i *>(lane_pixel(first, j, FIRST + block * LANES)),
                                 m[j]);
        }
    }

    static __m128i row(const unsigned char (*copy)[LANES], int t)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i *>(copy[t - FIRST]));
    }

    void walk()
    {
        // Lane j (row j - 1) is inside at time t when SKEW (j - 1) <= t <
        // SKEW (j - 1) + SCAN_PIXELS; the rows beside the band never are.
        alignas(32) short start[LANES], end[LANES];
        for (int j = 0; j < LANES; ++j) {
            const bool in_band = j >= 1 && j <= ROWS;
            start[j] = in_band ? static_cast<short>(SKEW * (j - 1)) : 0;
            end[j] = in_band ? static_cast<short>(SKEW * (j - 1) + SCAN_PIXELS) : 0;
        }
        const __m256i lane_start = _mm256_load_si256(reinterpret_cast<const __m256i *>(start));
        const __m256i lane_end = _mm256_load_si256(reinterpret_cast<const __m256i *>(end));
        // w[i]: the pixels of time t - REACH + i as the scan has them now.
        __m128i w[2 * REACH + 1];
        for (int i = 0; i < 2 * REACH + 1; ++i)
            w[i] = row(rows, FIRST + i);
        const int last = FIRST + TIMES - 1 - REACH;
        for (int t = FIRST + REACH; t <= last; ++t) {
            const __m256i up = _mm256_add_epi16(
                _mm256_add_epi16(widen(_mm_slli_si128(w[0], 1)), widen(_mm_slli_si128(w[1], 1))),
                widen(_mm_slli_si128(w[2], 1)));
            const __m256i down = _mm256_add_epi16(
                _mm256_add_epi16(widen(_mm_srli_si128(w[6], 1)), widen(_mm_srli_si128(w[7], 1))),
                widen(_mm_srli_si128(w[8], 1)));
            const __m256i sum =
                _mm256_add_epi16(_mm256_add_epi16(up, down), _mm256_add_epi16(widen(w[3]), widen(w[5])));
            const __m256i value16 = average(sum, 3, widen(w[4]));
            const __m256i now = _mm256_set1_epi16(static_cast<short>(t));
            const __m256i inside16 =
                _mm256_andnot_si256(_mm256_cmpgt_epi16(lane_start, now), _mm256_cmpgt_epi16(lane_end, now));
            const __m128i value = narrow(_mm256_packus_epi16(value16, value16));
            const __m128i inside = narrow(_mm256_packs_epi16(inside16, inside16));
            // Row k - 1 at columns c - 1 (time t - 4) and c + 1 (t - 2); row
            // k + 1 at c - 1 (t + 2) and c + 1 (t + 4).
            const __m128i value_up = _mm_srli_si128(value, 1), inside_up = _mm_srli_si128(inside, 1);
            const __m128i value_down = _mm_slli_si128(value, 1), inside_down = _mm_slli_si128(inside, 1);
            w[0] = _mm_blendv_epi8(w[0], value_up, inside_up);
            w[2] = _mm_blendv_epi8(w[2], value_up, inside_up);
            w[6] = _mm_blendv_epi8(w[6], value_down, inside_down);
            w[8] = _mm_blendv_epi8(w[8], value_down, inside_down);
            // Time t - 4 takes no more writes.
            _mm_store_si128(reinterpret_cast<__m128i *>(result[t - REACH - FIRST]), w[0]);
            for (int i = 0; i < 2 * REACH; ++i)
                w[i] = w[i + 1];
            w[2 * REACH] = row(rows, t + REACH + 1);
        }
        for (int i = 0; i < 2 * REACH; ++i)
            _mm_store_si128(reinterpret_cast<__m128i *>(result[last + 1 - REACH + i - FIRST]), w[i]);
    }
};

void hyperlinear_skewed()
{
    HyperlinearBand band;
    int row = 0;
    for (; row + HyperlinearBand::ROWS <= SCAN_PIXELS; row += HyperlinearBand::ROWS) {
        unsigned char *const first = composite + SCAN_START + row * SCREEN_WIDTH;
        band.load(first);
        band.walk();
        band.store(first);
    }
    for (; row < SCAN_PIXELS; ++row)
        for (int column = 0; column < SCAN_PIXELS; ++column)
            hyperlinear_step(composite + SCAN_START + row * SCREEN_WIDTH + column);
}

} // namespace
