// The colour bilinear scan with ROWS rows in flight whose running values
// stay in registers, for the faster paths. A pixel's four lookups wait on
// one another, and its first waits on the pixel to its left: one row is a
// single chain of lookups. The bands of ROWS rows are walked as the
// wavefront of filter_wavefront.h with one column of skew (row k takes
// column t - k at time t), so that ROWS chains run side by side; what
// each step reads is what the row-by-row scan shows it, by that file's
// proof. What this walk adds is where each value comes from:
//
// - left, the new value of (k, c - 1): row k's own last result, kept as
//   the address of its row of the table;
// - up, the new value of (k - 1, c): row k - 1's result of time t - 1. The
//   rows of one time go from the bottom up, so row k reads it before row
//   k - 1 replaces it. (The steps of one time never meet: (k, c) and
//   (k + 1, c - 1) read only their four neighbours and write only their
//   centres, and neither is a neighbour of the other.) Row 0 reads the row
//   above the band, whose values are final;
// - down, (k + 1, c), not yet visited: the right neighbour that row k + 1
//   reads at the same time, one load for both; the last row reads the row
//   below the band;
// - the centre and right, (k, c) and (k, c + 1), not yet visited: one
//   16-bit load.
//
// While the lower rows have not started or the upper ones have ended, a
// row outside its columns skips its step but still reads its right
// neighbour, the down of the row above: those reads stay within the rows
// of the band and the row below it, a few columns either side of the
// inside, all inside composite. Before its first step a row's left is the
// view window's left border, which no filter writes. The band left over at
// the bottom takes as many rows as there are left.
//
// Like the other per-instruction-set headers, this one lies in an anonymous
// namespace: each file that includes it keeps its own copy, compiled for its
// own instruction set.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "filters/filter_scan.h"

namespace {

// f(row) for row = ROWS - 1 down to 0, each a compile-time constant, so
// that every row's values can live in registers of their own.
template <typename F, std::size_t... I>
inline __attribute__((always_inline)) void rows_bottom_up(F f, std::index_sequence<I...>)
{
    (f(std::integral_constant<int, int(sizeof...(I)) - 1 - int(I)>{}), ...);
}

// One band of ROWS rows whose row 0 starts at first.
template <int ROWS>
inline __attribute__((always_inline)) void color_bilinear_band(const unsigned char *matrix, unsigned char *first)
{
    // The table's row of an index: the lookups' first operand.
    auto row_of = [matrix](std::size_t index) { return matrix + (index << 8); };
    const unsigned char *left[ROWS];
    for (int k = 0; k < ROWS; ++k)
        left[k] = row_of(first[k * SCREEN_WIDTH + LEFT]);
    // Row k's centre at time t lies at first + t + k (SCREEN_WIDTH - 1).
    constexpr int DIAGONAL = SCREEN_WIDTH - 1;
    auto time = [&](int t, auto ramp) __attribute__((always_inline)) {
        unsigned char *const at = first + t;
        const unsigned char *below = row_of(at[(ROWS - 1) * DIAGONAL + DOWN]);
        rows_bottom_up(
            [&](auto row) __attribute__((always_inline)) {
                constexpr int k = row;
                unsigned char *const p = at + k * DIAGONAL;
                uint16_t centre_right; // little-endian: the centre in the low byte
                std::memcpy(&centre_right, p, sizeof centre_right);
                const unsigned char *const right = matrix + (centre_right & 0xFF00);
                if (!ramp || static_cast<unsigned>(t - k) < static_cast<unsigned>(SCAN_PIXELS)) {
                    const unsigned char *const up = k == 0 ? row_of(p[UP]) : left[k == 0 ? 0 : k - 1];
                    std::size_t value = left[k][centre_right & 0xFF];
                    value = right[value];
                    value = up[value];
                    value = below[value];
                    p[0] = static_cast<unsigned char>(value);
                    left[k] = row_of(value);
                }
                below = right;
            },
            std::make_index_sequence<ROWS>{});
    };
    int t = 0;
    for (; t < ROWS - 1; ++t)
        time(t, std::true_type{});
    for (; t < SCAN_PIXELS; ++t)
        time(t, std::false_type{});
    for (; t < SCAN_PIXELS + ROWS - 1; ++t)
        time(t, std::true_type{});
}

// Rows in flight: where V8 compiles the page build, seven keep its
// registers; GCC's x86 code gains up to nine. Fewer leave the loads'
// latency showing, more spill the rows' values.
#if defined(__wasm__)
constexpr int COLOR_BILINEAR_ROWS = 7;
#else
constexpr int COLOR_BILINEAR_ROWS = 9;
#endif

template <int ROWS = COLOR_BILINEAR_ROWS>
inline void color_bilinear_rows()
{
    const unsigned char *const matrix = palette_matrix;
    int row = 0;
    for (; row + ROWS <= SCAN_PIXELS; row += ROWS)
        color_bilinear_band<ROWS>(matrix, composite + SCAN_START + row * SCREEN_WIDTH);
    constexpr int LEFT_OVER = SCAN_PIXELS % ROWS;
    if constexpr (LEFT_OVER > 0)
        color_bilinear_band<LEFT_OVER>(matrix, composite + SCAN_START + row * SCREEN_WIDTH);
}

} // namespace
