// The filter scan with ROWS rows in flight whose results stay in registers,
// for the colour filters' faster paths. Their steps read the four
// neighbours and the centre and write the centre, and a step's result
// feeds its right neighbour's step: one row is a single chain of
// dependent work. The bands of ROWS rows are walked as the wavefront of
// filter_wavefront.h with one column of skew (row k takes column t - k at
// time t), so that ROWS chains run side by side; what each step reads is
// what the row-by-row scan shows it, by that file's proof. What this walk
// adds is where each value comes from:
//
// - left, the new value of (k, c - 1): row k's own last result;
// - up, the new value of (k - 1, c): row k - 1's result of time t - 1. The
//   rows of one time go from the bottom up, so row k takes it before row
//   k - 1 replaces it. (The steps of one time never meet: (k, c) and
//   (k + 1, c - 1) read only their four neighbours and write only their
//   centres, and neither is a neighbour of the other.) Row 0 reads the row
//   above the band, whose values are final;
// - the centre and right, (k, c) and (k, c + 1), not yet visited: read
//   together;
// - down, (k + 1, c), not yet visited: the right neighbour that row k + 1
//   reads at the same time, one read for both; the last row reads the row
//   below the band as if it were one more row of it.
//
// While the lower rows have not started or the upper ones have ended, a
// row outside its columns skips its step but still reads its centre and
// right, the down of the row above: those reads stay within the rows of
// the band and the row below it, a few columns either side of the inside,
// all inside composite. Before its first step a row's left is the view
// window's left border, which no filter writes. The band left over at the
// bottom takes as many rows as there are left.
//
// A filter supplies, for the walk:
//
//   Value                    what a row hands on as left and up: its result
//                            in the form its next steps use
//   Pair                     what a row reads of its centre and right
//   value_of(index) -> Value the Value of a pixel that is not stepped
//                            (the left border, the row above the band)
//   read(p) -> Pair          the centre p[0] and the right p[1]
//   step(left, up, here, below, p) -> Value
//                            the step at p, below being the Pair read at
//                            (k + 1, c - 1) (its right is the down): writes
//                            p[0] and returns its Value
//
// Like the other per-instruction-set headers, this one lies in an anonymous
// namespace: each file that includes it keeps its own copy, compiled for its
// own instruction set.
#pragma once
#include <cstddef>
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
template <int ROWS, class Filter>
inline __attribute__((always_inline)) void band_in_registers(Filter &filter, unsigned char *first)
{
    using Value = typename Filter::Value;
    Value left[ROWS];
    for (int k = 0; k < ROWS; ++k)
        left[k] = filter.value_of(first[k * SCREEN_WIDTH + LEFT]);
    // Row k's centre at time t lies at first + t + k (SCREEN_WIDTH - 1).
    constexpr int DIAGONAL = SCREEN_WIDTH - 1;
    auto time = [&](int t, auto ramp) __attribute__((always_inline)) {
        unsigned char *const at = first + t;
        auto below = filter.read(at + ROWS * DIAGONAL);
        rows_bottom_up(
            [&](auto row) __attribute__((always_inline)) {
                constexpr int k = row;
                unsigned char *const p = at + k * DIAGONAL;
                const auto here = filter.read(p);
                if (!ramp || static_cast<unsigned>(t - k) < static_cast<unsigned>(SCAN_PIXELS)) {
                    const Value up = k == 0 ? filter.value_of(p[UP]) : left[k == 0 ? 0 : k - 1];
                    left[k] = filter.step(left[k], up, here, below, p);
                }
                below = here;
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

// One pass, band after band.
template <int ROWS, class Filter>
inline void rows_in_registers(Filter &filter)
{
    int row = 0;
    for (; row + ROWS <= SCAN_PIXELS; row += ROWS)
        band_in_registers<ROWS>(filter, composite + SCAN_START + row * SCREEN_WIDTH);
    constexpr int LEFT_OVER = SCAN_PIXELS % ROWS;
    if constexpr (LEFT_OVER > 0)
        band_in_registers<LEFT_OVER>(filter, composite + SCAN_START + row * SCREEN_WIDTH);
}

} // namespace
