// The bilinear, trilinear and hyperlinear scans with N rows in vector
// lanes, written once for every instruction set (see filter_wavefront.h,
// whose wavefront this is, and whose proof of order it relies on). A file
// that includes this header supplies Lanes:
//
//   N                        rows in flight, a multiple of 16
//   Words, Bytes             GCC vectors of N uint16 and of N uint8
//   WordMask, ByteMask       GCC vectors of N int16 and of N int8
//   widen(Bytes) -> Words    each byte to 16 bits
//   narrow(Words) -> Bytes   each lane (0 to 255) to a byte
//   words_up(Words)          lane k takes lane k - 1, lane 0 takes 0
//   bytes_up(Bytes)          the same on bytes
//   bytes_down(Bytes)        lane k takes lane k + 1, the last lane takes 0
//   times_from_rows(from, times)
//                            16 bytes from each of the N addresses from[j]
//                            to times[i][j], i = 0..15
//   rows_from_times(times, to, lanes)
//                            the other way, for the lanes j < lanes
//
// A lane set of 16 rows may take N, the vector types and the last two from
// SixteenRows, given its transpose of 16 registers of 16 bytes (read from
// where they lie, written into an array of registers).
//
// The including file sets its instruction set with #pragma GCC target before
// it includes this header, after every other header; everything here lies in
// an anonymous namespace, so each file keeps its own copy.
//
// A band of N rows k = 0..N-1 is walked as a wavefront in which row k takes
// column c = t - SKEW k at time t, all N rows of one time at once, in 16-bit
// lanes. At one time the lanes must not depend on each other: a conflicting
// pair of steps lies at most one row and one column apart, so their times
// differ by at least SKEW - 1 and they share a time only when SKEW is too
// small. The bilinear step reads only its four neighbours: its conflicting
// pairs in neighbouring rows share a column, so SKEW = 1 keeps their times
// apart. The trilinear step also reads the diagonals, and (k, c) and (k + 1,
// c - 1) would share a time with SKEW = 1: it takes SKEW = 2.
//
// The band is first copied in skewed order, time by time (a vector of time t
// holds pixel (k, t - SKEW k) in lane k), twice: its rows, and the rows one
// below (so that the lane k of the second copy holds row k + 1, the rows
// below being still unfiltered when read). The new values go to a third
// copy, turned back into rows and stored. The row above the band is final;
// its pixels enter lane 0 as the values of a row -1.
//
// Every time walks all N lanes; a lane whose column lies outside the inside,
// or whose row lies past the last band's rows, keeps the pixel it was given,
// and the copy back stores only the band's rows. The last band holds the
// rows left over; its lanes past them read the row below it again.
#pragma once
#include <algorithm>
#include <cstring>
#include <utility>

#include "filters/filter_scan.h"
#include "filters/filter_steps.h"

namespace {

constexpr int TRANSPOSED = 16; // times turned at once

// A copy of a band in skewed order: times[t][j] holds lane j at time t,
// filled and emptied sixteen times at once. at(j, c0) is the address of
// lane j's pixel at the first time of a block whose first time is c0.
//
// The last band's lanes that read the window's last row read sixteen bytes
// from columns past the inside there, which would pass composite's end;
// those are read from 16 bytes before it instead. Such lanes are never
// stored (the rows below the band and lanes past it), and no step reads
// those columns, so only the loads are kept in bounds.
template <class Lanes, int TIMES, typename At>
void load_skewed(unsigned char (*times)[Lanes::N], At at)
{
    const unsigned char *const last = composite + COMPOSITE_BYTES - TRANSPOSED;
    for (int block = 0; block < TIMES / TRANSPOSED; ++block) {
        const unsigned char *from[Lanes::N];
        for (int j = 0; j < Lanes::N; ++j)
            from[j] = std::min<const unsigned char *>(at(j, block * TRANSPOSED), last);
        Lanes::times_from_rows(from, times + block * TRANSPOSED);
    }
}

// The lanes below `lanes` go back to their pixels.
template <class Lanes, int TIMES, typename At>
void store_skewed(const unsigned char (*times)[Lanes::N], At at, int lanes)
{
    for (int block = 0; block < TIMES / TRANSPOSED; ++block) {
        unsigned char *to[Lanes::N];
        for (int j = 0; j < Lanes::N; ++j)
            to[j] = at(j, block * TRANSPOSED);
        Lanes::rows_from_times(times + block * TRANSPOSED, to, lanes);
    }
}

// N, the vector types, times_from_rows and rows_from_times for 16 rows:
// TRANSPOSE turns 16 registers of 16 bytes (rows into columns), reading
// them where they lie: a copy of the 256 bytes into registers first would
// be, in the page build, WebAssembly's memory.copy, which V8 runs as a
// call.
using Register16 = unsigned char __attribute__((vector_size(16)));

template <void (*TRANSPOSE)(const Register16 *, Register16 (&)[16])>
struct SixteenRows {
    static constexpr int N = 16;
    using Words = unsigned short __attribute__((vector_size(32)));
    using Bytes = unsigned char __attribute__((vector_size(16)));
    using WordMask = short __attribute__((vector_size(32)));
    using ByteMask = signed char __attribute__((vector_size(16)));

    static void times_from_rows(const unsigned char *const (&from)[16], unsigned char (*times)[16])
    {
        Register16 rows[16], m[16];
        for (int j = 0; j < 16; ++j)
            std::memcpy(&rows[j], from[j], sizeof rows[j]);
        TRANSPOSE(rows, m);
        std::memcpy(times, m, sizeof m);
    }
    static void rows_from_times(const unsigned char (*times)[16], unsigned char *const (&to)[16], int lanes)
    {
        Register16 m[16];
        TRANSPOSE(reinterpret_cast<const Register16 *>(times), m); // bytes, read as vectors of bytes
        for (int j = 0; j < lanes; ++j)
            std::memcpy(to[j], &m[j], sizeof m[j]);
    }
};

template <class Lanes>
typename Lanes::Bytes load_bytes(const unsigned char *at)
{
    typename Lanes::Bytes b;
    std::memcpy(&b, at, sizeof b);
    return b;
}

template <class Lanes>
void store_bytes(unsigned char *at, typename Lanes::Bytes b)
{
    std::memcpy(at, &b, sizeof b);
}

// Whether lane k is inside at time t: lane_start[k] <= t < lane_end[k].
template <class Lanes>
auto inside_at(typename Lanes::Words lane_start, typename Lanes::Words lane_end, int t)
{
    using Signed = typename Lanes::WordMask;
    const Signed now = Signed{} + static_cast<short>(t);
    return ((Signed)lane_start <= now) & (now < (Signed)lane_end);
}

template <class Lanes>
typename Lanes::Words average(typename Lanes::Words sum, int shift, typename Lanes::Words centre)
{
    return ((sum >> shift) + centre) >> 1;
}

template <class Lanes, int SKEW>
struct SkewedBand {
    using Words = typename Lanes::Words;
    static constexpr int N = Lanes::N;
    // Times from FIRST (every lane still left of the inside, so that the
    // first steps find the left border in their lanes) past the last step,
    // in blocks of sixteen. The copies read one time more at either end.
    static constexpr int FIRST = -TRANSPOSED;
    static constexpr int BLOCKS = (SCAN_PIXELS + SKEW * (N - 1) + 1 - FIRST + TRANSPOSED - 1) / TRANSPOSED;
    static constexpr int TIMES = BLOCKS * TRANSPOSED;

    alignas(64) unsigned char rows[1 + TIMES + 1][N];
    alignas(64) unsigned char below[1 + TIMES + 1][N];
    alignas(64) unsigned char result[TIMES][N];

    // Pixel (k, c) of the band whose row 0 starts at first; rows past the
    // band's `count` are read as the row below it.
    static auto pixel(unsigned char *first, int count, int shift)
    {
        return [=](int k, int c0) {
            return first + (std::min(k, count) + shift) * SCREEN_WIDTH + FIRST + c0 - SKEW * k;
        };
    }

    void load(unsigned char *first, int count)
    {
        load_skewed<Lanes, TIMES>(rows + 1, pixel(first, count, 0));
        load_skewed<Lanes, TIMES>(below + 1, pixel(first, count - 1, 1));
        for (int end : {0, 1 + TIMES}) {
            std::memset(rows[end], 0, N);
            std::memset(below[end], 0, N);
        }
    }

    void store(unsigned char *first, int count) const { store_skewed<Lanes, TIMES>(result, pixel(first, count, 0), count); }

    // The vector of time t from a copy, widened to 16 bits.
    static Words at(const unsigned char (*copy)[N], int t) { return Lanes::widen(load_bytes<Lanes>(copy[1 + t - FIRST])); }

    // Walks the band: step(left, above, centre, right, below_of) gives the
    // unmasked new values of time t. above(d) is the vector of row k - 1 at
    // column c + d (d = -1, 0, 1), below_of(d) that of row k + 1.
    template <typename Step>
    void walk(unsigned char *first, int count, Step step)
    {
        const unsigned char *const above_band = first - SCREEN_WIDTH;
        // Lane k is inside at time t when SKEW k <= t < SKEW k + SCAN_PIXELS,
        // and k is a row of the band.
        Words lane_start, lane_end;
        for (int k = 0; k < N; ++k) {
            lane_start[k] = static_cast<unsigned short>(SKEW * k);
            lane_end[k] = static_cast<unsigned short>(k < count ? SKEW * k + SCAN_PIXELS : 0);
        }
        // up[j]: the new values of time t - 1 - j moved one lane down (row k
        // sees row k - 1), with lane 0 the row above the band at the column
        // lane 0 takes SKEW later.
        Words left = {}, up[3] = {left, left, left};
        for (int t = FIRST; t < FIRST + TIMES; ++t) {
            const Words centre = at(rows, t);
            auto above = [&](int d) { return up[SKEW - 1 - d]; };
            auto below_of = [&](int d) { return at(below, t + d); };
            const Words computed = step(left, above, centre, at(rows, t + 1), below_of);
            const Words value = inside_at<Lanes>(lane_start, lane_end, t) ? computed : centre;
            store_bytes<Lanes>(result[t - FIRST], Lanes::narrow(value));
            left = value;
            up[2] = up[1];
            up[1] = up[0];
            Words top = {};
            top[0] = above_band[t + SKEW];
            up[0] = Lanes::words_up(value) | top;
        }
    }
};

// Bands of N rows in lanes, the last one holding the rows left over.
template <class Lanes, int SKEW, typename LaneStep>
void filter_skewed(LaneStep lane_step)
{
    SkewedBand<Lanes, SKEW> band;
    for (int row = 0; row < SCAN_PIXELS; row += Lanes::N) {
        unsigned char *const first = composite + SCAN_START + row * SCREEN_WIDTH;
        const int count = std::min(Lanes::N, SCAN_PIXELS - row);
        band.load(first, count);
        band.walk(first, count, lane_step);
        band.store(first, count);
    }
}

template <class Lanes>
void bilinear_skewed()
{
    using Words = typename Lanes::Words;
    filter_skewed<Lanes, 1>([](Words left, auto above, Words centre, Words right, auto below_of) {
        return average<Lanes>((left + right) + (above(0) + below_of(0)), 2, centre);
    });
}

template <class Lanes>
void trilinear_skewed()
{
    using Words = typename Lanes::Words;
    filter_skewed<Lanes, 2>([](Words left, auto above, Words centre, Words right, auto below_of) {
        const Words row_above = above(-1) + above(0) + above(1);
        const Words row_below = below_of(-1) + below_of(0) + below_of(1);
        return average<Lanes>((row_above + row_below) + (left + right), 3, centre);
    });
}

// Hyperlinear reads the 3 x 3 block and writes the four diagonals, not the
// centre. Conflicting steps lie up to two columns apart across one row, so
// three columns of skew keep every pair of them at different times (the
// proof of filter_wavefront.h, with the bound made strict). Its lanes hold
// the rows -1 to N - 2 of a band of N - 2: the steps of the band's first
// and last rows write into the rows beside the band, which are copied back
// with it. The copy is the pixels themselves in skewed order, every step
// reading its block from the vectors of times t - 4 to t + 4 (rows above
// are a lane up, rows below a lane down) and blending its four writes into
// them.
template <class Lanes>
struct HyperlinearBand {
    using Words = typename Lanes::Words;
    using Bytes = typename Lanes::Bytes;
    static constexpr int N = Lanes::N;
    static constexpr int SKEW = 3;
    static constexpr int ROWS = N - 2;
    static constexpr int REACH = SKEW + 1; // times a step reads on either side
    static constexpr int FIRST = -TRANSPOSED;
    static constexpr int BLOCKS = (SCAN_PIXELS + SKEW * (ROWS - 1) + REACH - FIRST + TRANSPOSED - 1) / TRANSPOSED;
    static constexpr int TIMES = BLOCKS * TRANSPOSED;

    alignas(64) unsigned char rows[TIMES + 1][N];
    alignas(64) unsigned char result[TIMES][N];

    // Lane j holds row j - 1 of the band whose row 0 starts at first; the
    // lanes past the band's `count` rows and the row below read that row again.
    static auto lane_pixel(unsigned char *first, int count)
    {
        return [=](int j, int c0) {
            return first + (std::min(j, count + 1) - 1) * SCREEN_WIDTH + FIRST + c0 - SKEW * (j - 1);
        };
    }

    void load(unsigned char *first, int count)
    {
        load_skewed<Lanes, TIMES>(rows, lane_pixel(first, count));
        std::memset(rows[TIMES], 0, N);
    }

    void store(unsigned char *first, int count) const
    {
        store_skewed<Lanes, TIMES>(result, lane_pixel(first, count), count + 2);
    }

    static Bytes row(const unsigned char (*copy)[N], int t) { return load_bytes<Lanes>(copy[t - FIRST]); }

    // w[i] = w[i + 1] for every i of I, written out: clang makes the loop a
    // call of memmove, which keeps w in memory.
    template <std::size_t... I>
    static void shift_down(Bytes (&w)[2 * REACH + 1], std::index_sequence<I...>)
    {
        ((w[I] = w[I + 1]), ...);
    }

    void walk(int count)
    {
        // Lane j (row j - 1) is inside at time t when SKEW (j - 1) <= t <
        // SKEW (j - 1) + SCAN_PIXELS; the rows beside the band never are.
        Words lane_start, lane_end;
        for (int j = 0; j < N; ++j) {
            const bool in_band = j >= 1 && j <= count;
            lane_start[j] = in_band ? static_cast<unsigned short>(SKEW * (j - 1)) : 0;
            lane_end[j] = in_band ? static_cast<unsigned short>(SKEW * (j - 1) + SCAN_PIXELS) : 0;
        }
        using SignedBytes = typename Lanes::ByteMask;
        // w[i]: the pixels of time t - REACH + i as the scan has them now.
        Bytes w[2 * REACH + 1];
        for (int i = 0; i < 2 * REACH + 1; ++i)
            w[i] = row(rows, FIRST + i);
        const int last = FIRST + TIMES - 1 - REACH;
        for (int t = FIRST + REACH; t <= last; ++t) {
            const Words up = Lanes::widen(Lanes::bytes_up(w[0])) + Lanes::widen(Lanes::bytes_up(w[1])) +
                             Lanes::widen(Lanes::bytes_up(w[2]));
            const Words down = Lanes::widen(Lanes::bytes_down(w[6])) + Lanes::widen(Lanes::bytes_down(w[7])) +
                               Lanes::widen(Lanes::bytes_down(w[8]));
            const Words sides = Lanes::widen(w[3]) + Lanes::widen(w[5]);
            const Bytes value = Lanes::narrow(average<Lanes>((up + down) + sides, 3, Lanes::widen(w[4])));
            const SignedBytes inside = __builtin_convertvector(inside_at<Lanes>(lane_start, lane_end, t), SignedBytes);
            // Row k - 1 at columns c - 1 (time t - 4) and c + 1 (t - 2); row
            // k + 1 at c - 1 (t + 2) and c + 1 (t + 4).
            const Bytes value_up = Lanes::bytes_down(value), value_down = Lanes::bytes_up(value);
            const SignedBytes inside_up = (SignedBytes)Lanes::bytes_down((Bytes)inside),
                              inside_down = (SignedBytes)Lanes::bytes_up((Bytes)inside);
            w[0] = inside_up ? value_up : w[0];
            w[2] = inside_up ? value_up : w[2];
            w[6] = inside_down ? value_down : w[6];
            w[8] = inside_down ? value_down : w[8];
            // Time t - 4 takes no more writes.
            store_bytes<Lanes>(result[t - REACH - FIRST], w[0]);
            shift_down(w, std::make_index_sequence<2 * REACH>{});
            w[2 * REACH] = row(rows, t + REACH + 1);
        }
        for (int i = 0; i < 2 * REACH; ++i)
            store_bytes<Lanes>(result[last + 1 - REACH + i - FIRST], w[i]);
    }
};

// Bands of N - 2 rows, the last one holding the rows left over.
template <class Lanes>
void hyperlinear_skewed()
{
    HyperlinearBand<Lanes> band;
    for (int row = 0; row < SCAN_PIXELS; row += HyperlinearBand<Lanes>::ROWS) {
        unsigned char *const first = composite + SCAN_START + row * SCREEN_WIDTH;
        const int count = std::min(HyperlinearBand<Lanes>::ROWS, SCAN_PIXELS - row);
        band.load(first, count);
        band.walk(count);
        band.store(first, count);
    }
}

} // namespace
