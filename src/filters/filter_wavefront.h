// The filter scan with several rows in flight, for the faster paths: a band
// of ROWS rows is walked as a wavefront in which each row runs SKEW columns
// behind the row above. Each step still runs alone, reads before it writes,
// and sees exactly what the row-by-row scan shows it; but the steps of one
// time come from ROWS different rows, so their chains (every step waits for
// the one to its left) overlap instead of following one another.
//
// Why the result is the row-by-row scan's. Number the band's rows k = 0 to
// ROWS - 1 and the inside columns c = 0 to 197. At time t row k takes column
// t - SKEW k, and within one time the rows go in order k = 0, 1, ...; band
// after band, top to bottom. So step (k, c) runs at time c + SKEW k, and
// before every other step of that time with a larger k.
//
// Two steps conflict when one writes a pixel the other reads or writes; the
// result is unchanged as long as every conflicting pair runs in scan order.
// A step reads the 3 x 3 block around its centre and writes the centre
// (bilinear, trilinear, both colour filters) or the four diagonals
// (hyperlinear). Steps whose blocks do not meet never conflict: for centre
// writers a conflicting pair lies at most D = 1 row and 1 column apart, for
// hyperlinear at most D = 2 (its write at (r + 1, c + 1) meets the block of
// a step two rows and two columns on).
//
// - The same row: its steps run left to right, as in the scan.
// - Rows k < k' of one band, steps (k, c) and (k', c'): the scan runs
//   (k, c) first, and so does the wavefront if c + SKEW k <= c' + SKEW k'
//   (a tie goes to the lower row), that is c - c' <= SKEW (k' - k). In a
//   conflicting pair c - c' <= D and k' - k >= 1, so SKEW >= D is enough:
//   SKEW = 1 for the centre writers, 2 for hyperlinear.
// - Different bands: every step of a band runs before every step of the next.
//
// With SKEW = 1, hyperlinear's step (k + 1, c - 2) would run before (k, c),
// whose write at (k + 1, c - 1) it reads: the bound is tight, and the tests
// show it.
//
// Like the other per-instruction-set headers, this one lies in an anonymous
// namespace: each file that includes it keeps its own copy, compiled for its
// own instruction set.
#pragma once
#include "filters/filter_scan.h"

namespace {

template <int ROWS, int SKEW, typename Step>
inline void filter_wavefront(Step step)
{
    for (int band = 0; band < SCAN_PIXELS; band += ROWS) {
        unsigned char *const first = composite + SCAN_START + band * SCREEN_WIDTH;
        const int rows = SCAN_PIXELS - band < ROWS ? SCAN_PIXELS - band : ROWS;
        const int ramp = SKEW * (ROWS - 1);
        // While the lower rows have not started or the upper ones have ended,
        // each row checks its column; in between every row has one.
        auto some_rows = [&](int t) {
            for (int k = 0; k < rows; ++k) {
                const int c = t - SKEW * k;
                if (c >= 0 && c < SCAN_PIXELS)
                    step(first + k * SCREEN_WIDTH + c);
            }
        };
        int t = 0;
        if (rows == ROWS) {
            for (; t < ramp; ++t)
                some_rows(t);
            for (; t < SCAN_PIXELS; ++t)
                for (int k = 0; k < ROWS; ++k)
                    step(first + k * SCREEN_WIDTH + t - SKEW * k);
        }
        for (; t < SCAN_PIXELS + SKEW * (rows - 1); ++t)
            some_rows(t);
    }
}

} // namespace
