// The three methods' loops with N pixels in vector lanes, written once for
// every instruction set. A file that includes this header supplies Isa:
//
//   N                        lanes of 32 bits
//   Int, Unsigned, Float     GCC vectors of N int32, uint32 and float
//   HalfDouble               a GCC vector of N / 2 doubles
//   truncate(Float) -> Int   truncating conversion (what static_cast<int32_t>
//                            does to a float inside the texture)
//   narrow(HalfDouble low, HalfDouble high) -> Float
//                            rounding to float, as static_cast<float> does
//   multiply_add(HalfDouble a, double b, double c) -> HalfDouble
//                            a x b + c, rounded once (where a x b is exact,
//                            the same as the two operations)
//   transpose(Int (&)[N])    rows and columns of an N x N block swapped
//   any_outside(Int code)    whether a lane holds a code below 0
//   store_codes(int32_t *at, Int code)
//                            the N codes to at[0 .. N - 1], at aligned to 16
//   store_texels(dst, src, Int code)
//                            dst[k] = code[k] < 0 ? 0 : src[code[k]], N bytes
//   store_run(dst, src, Int first, Int second)   (optional, with store_columns)
//                            store_texels of first, then of second at dst + N
//   store_columns(columns, rows, x)
//                            an N x N block of bytes, columns[N j + r] being
//                            row r of column j, stored at rows[r] + x
//   store_inside(dst, src, Int index)   (optional)
//                            store_texels of N indices that all lie inside
//   store_fixed_texels(dst, src, Unsigned u, Unsigned v)   (with store_inside)
//                            store_texels of fixed_codes(u, v), where the
//                            positions' range is cheaper to test at once
//   fused_multiply_add       (optional) true where multiply_add is one
//                            instruction
//   tests_blocks             (optional) true where the float method's N x N
//                            blocks are better range-tested at once
//
// The including file sets its instruction set with #pragma GCC target before
// it includes this header, after every other header; everything here lies in
// an anonymous namespace, so each file keeps its own copy, compiled for its
// own instruction set, and no other file's code can be linked against it.
//
// Why each loop gives the plain loop's bytes:
// - Fixed: lane k of row y starts at row_u + k cos_u and steps by N cos_u,
//   which is the plain loop's sum after k and then every N pixels, modulo
//   2^32 like the 32-bit registers; the range test and the texel index are
//   the plain ones on the same integers.
// - Float: lane k works row y + k, repeating that row's own chain of float
//   additions, so every rounding is the plain loop's. The rows' starts are
//   the plain chain down the window, worked out first.
// - Mathematical: lane k works column x + k with the same double operations
//   in the same order; dx x factor is exact (an integer of at most 8 bits
//   times a float), so it may be fused with the sum that follows, and only
//   the roundings the plain code makes are made, the same way. Where every
//   sum is exact (exact_sums), the positions of the next N pixels are these
//   plus N times the factor, also exact: the same doubles.
// All floating-point positions go through one range test, float_codes,
// which is float_texel's: ordered compares (NaN fails them), then
// truncation; a mathematical row whose two ends pass float_texel's test
// passes it throughout (its positions are monotonic) and, where the Isa has
// store_inside, is read without it. The fixed rows likewise, by
// rows_cannot_wrap. Where the Isa tests_blocks, a float block whose
// positions' bits, read unsigned, all lie below those of 256.0f lies inside
// as float_texel tests it (below them are exactly the floats in +0 to 256,
// NaN and every negative, -0.0 too, above), and any other block is worked
// out again through float_codes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/buffers.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

namespace {

// A fixed-point position's texel index, where it lies inside.
template <class Isa>
typename Isa::Int fixed_index(typename Isa::Unsigned u, typename Isa::Unsigned v)
{
    return (typename Isa::Int)(((v >> 8) & 0xFF00) | (u >> 16));
}

// A texel's code: its index in texture, or -1 outside. Lane arithmetic is
// unsigned, so that sums wrap modulo 2^32 as the plain loop's registers do.
template <class Isa>
typename Isa::Int fixed_codes(typename Isa::Unsigned u, typename Isa::Unsigned v)
{
    using Int = typename Isa::Int;
    // Read unsigned, a position inside the texture is below 2^24 on both axes.
    const Int inside = ((u | v) >> 24) == 0;
    return (fixed_index<Isa>(u, v) & inside) | ~inside;
}

// A floating-point position's texel index, where it lies inside.
template <class Isa>
typename Isa::Int float_index(typename Isa::Float u, typename Isa::Float v)
{
    using Unsigned = typename Isa::Unsigned;
    return (typename Isa::Int)(((Unsigned)Isa::truncate(v) << 8) + (Unsigned)Isa::truncate(u));
}

template <class Isa>
typename Isa::Int float_codes(typename Isa::Float u, typename Isa::Float v)
{
    using Int = typename Isa::Int;
    constexpr float limit = TEXTURE_SIZE;
    const Int inside = (u >= 0.0f) & (u < limit) & (v >= 0.0f) & (v < limit);
    return (float_index<Isa>(u, v) & inside) | ~inside;
}

// 0, 1, 2, ... (filled in place: a vector wider than the instruction set's
// registers may not be returned).
template <class Vector>
void number_lanes(Vector &k)
{
    for (int i = 0; i < int(sizeof k / sizeof k[0]); ++i)
        k[i] = i;
}

// V8 unrolls no loop and checks the stack on every turn of one: in the page
// build a loop along a window row takes five vectors a turn (of the 50 that
// four lanes take).
#if defined(__wasm__)
#define ALONG_A_ROW _Pragma("clang loop unroll_count(5)")
#else
#define ALONG_A_ROW
#endif

// Whether Isa stores texels known to lie inside more cheaply (store_inside).
template <class Isa>
constexpr bool has_inside_stores = requires(unsigned char *d, const unsigned char *s, typename Isa::Int i)
{
    Isa::store_inside(d, s, i);
};

// Whether Isa range-tests the float method's N x N blocks at once
// (tests_blocks), where an unsigned maximum is one instruction and the
// ordered compares and masks of every position cost more than the block's
// rare second pass.
template <class Isa>
constexpr bool tests_blocks = requires { requires Isa::tests_blocks; };

// Whether Isa reads runs of texels along texture rows (store_run, and
// store_columns for an N x N block of bytes stored column by column).
template <class Isa>
constexpr bool has_runs = requires(unsigned char *d, const unsigned char *s, typename Isa::Int c,
                                   unsigned char **r)
{
    Isa::store_run(d, s, c, c);
    Isa::store_columns(s, r, 0);
};

// Whether the window's columns walk along texture rows (near a quarter
// turn), from the sizes in texels of the float method's steps: down a window
// column u moves by the sine's and v by the cosine's. Runs pay there, at
// most two texels a pixel and into the next texture row at most once in 64
// pixels: then nearly every run of eight reads within 16 bytes. Only the
// speed depends on this (NaN sizes say no); store_run checks every run.
inline bool columns_along_rows(double cos_size, double sin_size)
{
    constexpr double most = 2, least = 1.0 / 64;
    return sin_size > cos_size && sin_size <= most && cos_size <= least;
}

// Whether a row of fixed-point positions lies inside throughout where its
// first and last do, as with steps of |d| where 199 |d| < 2^32 - 2^24: the
// row's last position, the first (below 2^24) plus 199 d, read modulo 2^32,
// is below 2^24 only as that sum itself, so every position between is the
// plain sum too, between two below 2^24.
inline bool rows_cannot_wrap(uint32_t cos_u, uint32_t sin_u)
{
    constexpr int64_t most = ((int64_t{1} << 32) - (int64_t{1} << 24)) / (VIEW_SIZE - 1);
    return std::abs(int64_t{int32_t(cos_u)}) < most && std::abs(int64_t{int32_t(sin_u)}) < most;
}

template <class Isa>
void fixed_lanes(float scale, float angle)
{
    using Unsigned = typename Isa::Unsigned;
    constexpr int N = Isa::N;
    const FixedWalk walk = fixed_walk(scale, angle);
    Unsigned k;
    number_lanes(k);
    const Unsigned lane_u = k * walk.cos_u, lane_v = k * walk.sin_u;
    const uint32_t step_u = N * walk.cos_u, step_v = N * walk.sin_u;
    const bool short_steps = rows_cannot_wrap(walk.cos_u, walk.sin_u);
    uint32_t row_u = walk.row_u, row_v = walk.row_v;
    const unsigned char *const src = texture;
    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        Unsigned u = row_u + lane_u;
        Unsigned v = row_v - lane_v;
        const auto row = [&](auto store) {
            ALONG_A_ROW
            for (int x = 0; x < VIEW_SIZE; x += N) {
                store(dst + x, u, v);
                u += step_u;
                v -= step_v;
            }
        };
        if constexpr (has_inside_stores<Isa>) {
            const uint32_t last_u = row_u + (VIEW_SIZE - 1) * walk.cos_u;
            const uint32_t last_v = row_v - (VIEW_SIZE - 1) * walk.sin_u;
            if (short_steps && ((row_u | row_v | last_u | last_v) >> 24) == 0)
                row([&](unsigned char *at, Unsigned pu, Unsigned pv) {
                    Isa::store_inside(at, src, fixed_index<Isa>(pu, pv));
                });
            else
                row([&](unsigned char *at, Unsigned pu, Unsigned pv) { Isa::store_fixed_texels(at, src, pu, pv); });
        } else {
            row([&](unsigned char *at, Unsigned pu, Unsigned pv) {
                Isa::store_texels(at, src, fixed_codes<Isa>(pu, pv));
            });
        }
        row_u += walk.sin_u;
        row_v += walk.cos_u;
    }
}

// An N x N block of codes, codes[j] being column j of rows[0 .. N - 1],
// stored from column x on. Where all lie inside, the texels are read one by
// one straight from the columns; else the block is turned into rows first.
template <class Isa>
void store_block(unsigned char *const *rows, int x, const unsigned char *src,
                 typename Isa::Int (&codes)[Isa::N])
{
    constexpr int N = Isa::N;
    typename Isa::Int any = codes[0];
    for (int column = 1; column < N; ++column)
        any |= codes[column];
    if (Isa::any_outside(any)) {
        Isa::transpose(codes);
        for (int row = 0; row < N; ++row)
            Isa::store_texels(rows[row] + x, src, codes[row]);
        return;
    }
    alignas(32) int32_t at[N * N];
    for (int column = 0; column < N; ++column)
        Isa::store_codes(at + N * column, codes[column]);
    for (int row = 0; row < N; ++row)
        for (int column = 0; column < N; ++column)
            rows[row][x + column] = src[at[N * column + row]];
}

template <class Isa>
void float_lanes(float scale, float angle)
{
    using Float = typename Isa::Float;
    using Int = typename Isa::Int;
    using Unsigned = typename Isa::Unsigned;
    constexpr int N = Isa::N;
    const FloatWalk walk = float_walk(scale, angle);
    // The starts of all rows: the plain loop's chain down the window.
    float starts_u[VIEW_SIZE], starts_v[VIEW_SIZE];
    starts_u[0] = walk.row_u;
    starts_v[0] = walk.row_v;
    for (int y = 1; y < VIEW_SIZE; ++y) {
        starts_u[y] = starts_u[y - 1] + walk.sin_step;
        starts_v[y] = starts_v[y - 1] + walk.cos_step;
    }
    const unsigned char *const src = texture;
    const bool by_columns =
        has_runs<Isa> && columns_along_rows(std::fabs(walk.cos_step), std::fabs(walk.sin_step));
    for (int y = 0; y < VIEW_SIZE; y += N) {
        unsigned char *rows[N];
        for (int row = 0; row < N; ++row)
            rows[row] = view_row(y + row);
        Float u, v;
        std::memcpy(&u, starts_u + y, sizeof u);
        std::memcpy(&v, starts_v + y, sizeof v);
        for (int x = 0; x < VIEW_SIZE; x += N) {
            // N columns of N rows.
            Int codes[N];
            // Their codes, from the block's first column on.
            const auto range_tested = [&](Float &pu, Float &pv) {
                for (int column = 0; column < N; ++column) {
                    codes[column] = float_codes<Isa>(pu, pv);
                    pu = pu + walk.cos_step;
                    pv = pv - walk.sin_step;
                }
            };
            if constexpr (tests_blocks<Isa>) {
                // The indices, and the largest bits of any position read
                // unsigned: below those of 256.0f every position lies in
                // [0, 256) (no sign bit, no NaN) and the indices are the
                // codes. Else (-0.0 too) the block's positions are worked
                // out again from its first column, the same sums, and
                // range-tested one by one.
                Float block_u = u, block_v = v;
                Unsigned reach = {};
                for (int column = 0; column < N; ++column) {
                    codes[column] = float_index<Isa>(u, v);
                    const Unsigned bits_u = (Unsigned)u, bits_v = (Unsigned)v;
                    const Unsigned most = bits_u > bits_v ? bits_u : bits_v;
                    reach = reach > most ? reach : most;
                    u = u + walk.cos_step;
                    v = v - walk.sin_step;
                }
                constexpr uint32_t limit = __builtin_bit_cast(uint32_t, float{TEXTURE_SIZE});
                if (Isa::any_outside((Int)(reach >= limit)))
                    range_tested(block_u, block_v);
            } else {
                range_tested(u, v);
            }
            if constexpr (has_runs<Isa>) {
                if (by_columns) {
                    alignas(16) unsigned char columns[N * N];
                    for (int column = 0; column < N; column += 2)
                        Isa::store_run(columns + N * column, src, codes[column], codes[column + 1]);
                    Isa::store_columns(columns, rows, x);
                    continue;
                }
            }
            store_block<Isa>(rows, x, src, codes);
        }
    }
}

// Whether every sum the mathematical method makes over the window is exact.
// The factors are floats and |dx|, |dy| <= 100, so each product dx c, dy s is
// a double and, as 128 is, a multiple of q, the finest unit in the last place
// among the nonzero factors (a float m 2^e, m below 1 with 24 bits, is a
// multiple of 2^(e - 24)), capped at 128; the sums of them (the plain
// loop's, and those plus N c or N s) stay below 100 (|c| + |s|) + 128 in
// magnitude, and a multiple of q below 2^53 q is a double. The bound is
// taken at half that, for the rounding of its own sums.
inline bool exact_sums(float c, float s)
{
    if (!std::isfinite(c) || !std::isfinite(s))
        return false;
    double q = 128;
    for (const float factor : {c, s})
        if (factor != 0.0f) {
            int e = 0;
            std::frexp(factor, &e);
            q = std::min(q, std::ldexp(1.0, e - 24));
        }
    return 100.0 * (std::fabs(c) + std::fabs(s)) + 128.0 <= 0x1p52 * q;
}

template <class Isa>
void mathematical_lanes(float scale, float angle)
{
    using HalfDouble = typename Isa::HalfDouble;
    constexpr int N = Isa::N;
    const MathematicalFactors factors = mathematical_factors(scale, angle);
    const double cos_scale = factors.cos_scale, sin_scale = factors.sin_scale;
    // Where multiply_add is one instruction, steps would save nothing.
    constexpr bool fused = requires { requires Isa::fused_multiply_add; };
    const bool steps = !fused && exact_sums(factors.cos_scale, factors.sin_scale);
    const double step_u = N * cos_scale, step_v = N * sin_scale;
    HalfDouble first_dx;
    number_lanes(first_dx);
    first_dx -= VIEW_CENTRE;
    const unsigned char *const src = texture;
    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        const double dy = y - VIEW_CENTRE;
        const double dy_sin = dy * sin_scale, dy_cos = dy * cos_scale;
        // Lanes k and N / 2 + k: columns x + k and x + N / 2 + k.
        HalfDouble dx = first_dx;
        const auto u_at = [&](HalfDouble d) { return Isa::multiply_add(d, cos_scale, -dy_sin) + 128.0; };
        const auto v_at = [&](HalfDouble d) { return Isa::multiply_add(d, sin_scale, dy_cos) + 128.0; };
        HalfDouble u_low = u_at(dx), u_high = u_at(dx + N / 2);
        HalfDouble v_low = v_at(dx), v_high = v_at(dx + N / 2);
        // Each position is monotonic along the row (so is each rounding),
        // so a row whose first and last pixels lie inside lies inside
        // throughout; where Isa stores such texels more cheaply, it does.
        // (float_texel's test, written here: its header would be compiled
        // for this file's instruction set, after the target pragma.)
        const auto inside_at = [&](double d) {
            const float u = static_cast<float>(d * cos_scale - dy_sin + 128.0);
            const float v = static_cast<float>(d * sin_scale + dy_cos + 128.0);
            return u >= 0.0f && u < 256.0f && v >= 0.0f && v < 256.0f;
        };
        const bool inside = has_inside_stores<Isa> && inside_at(-VIEW_CENTRE) && inside_at(VIEW_CENTRE - 1);
        const auto along_the_row = [&](auto next) {
            const auto row = [&](auto store) {
                ALONG_A_ROW
                for (int x = 0; x < VIEW_SIZE; x += N) {
                    store(dst + x, Isa::narrow(u_low, u_high), Isa::narrow(v_low, v_high));
                    next();
                }
            };
            if constexpr (has_inside_stores<Isa>) {
                if (inside)
                    return row([&](unsigned char *at, auto u, auto v) {
                        Isa::store_inside(at, src, float_index<Isa>(u, v));
                    });
            }
            row([&](unsigned char *at, auto u, auto v) { Isa::store_texels(at, src, float_codes<Isa>(u, v)); });
        };
        if (steps)
            along_the_row([&] {
                u_low += step_u;
                u_high += step_u;
                v_low += step_v;
                v_high += step_v;
            });
        else
            along_the_row([&] {
                dx += N;
                u_low = u_at(dx);
                u_high = u_at(dx + N / 2);
                v_low = v_at(dx);
                v_high = v_at(dx + N / 2);
            });
    }
}

} // namespace
