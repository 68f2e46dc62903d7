// The three methods four pixels at a time, for the page build's WebAssembly
// SIMD: positions in 128-bit lanes, texels read one by one from the lanes'
// indices, or, where the float method's window columns walk along a texture
// row, by byte swizzles from 16-byte spans of it.
#include "transform/rotate_scale.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include <algorithm>
#include <cstdint>

#include "common/buffers.h"
#include "transform/rotate_scale_lanes.h"

namespace {

struct Simd128 {
    static constexpr int N = 4;
    static constexpr bool tests_blocks = true;
    using Int = int32_t __attribute__((vector_size(16)));
    using Unsigned = uint32_t __attribute__((vector_size(16)));
    using Float = float __attribute__((vector_size(16)));

    static bool any_outside(Int code) { return wasm_i32x4_bitmask((v128_t)code) != 0; }
    static void store_codes(int32_t *at, Int code) { wasm_v128_store(at, (v128_t)code); }
    // Inside the texture (0 <= f < 256) the floor plus 2^23 is exact, a
    // float whose bits are those of 2^23 plus the floor: three instructions
    // where the saturating conversion takes about eight. The lanes outside
    // are not read.
    static Int truncate(Float f)
    {
        constexpr float shift = 1 << 23;
        return (Int)wasm_i32x4_sub(wasm_f32x4_add(wasm_f32x4_floor((v128_t)f), wasm_f32x4_splat(shift)),
                                   wasm_f32x4_splat(shift));
    }

    static void transpose(Int (&rows)[N])
    {
        const v128_t a0 = wasm_i32x4_shuffle((v128_t)rows[0], (v128_t)rows[1], 0, 4, 1, 5);
        const v128_t a1 = wasm_i32x4_shuffle((v128_t)rows[0], (v128_t)rows[1], 2, 6, 3, 7);
        const v128_t a2 = wasm_i32x4_shuffle((v128_t)rows[2], (v128_t)rows[3], 0, 4, 1, 5);
        const v128_t a3 = wasm_i32x4_shuffle((v128_t)rows[2], (v128_t)rows[3], 2, 6, 3, 7);
        rows[0] = (Int)wasm_i64x2_shuffle(a0, a2, 0, 2);
        rows[1] = (Int)wasm_i64x2_shuffle(a0, a2, 1, 3);
        rows[2] = (Int)wasm_i64x2_shuffle(a1, a3, 0, 2);
        rows[3] = (Int)wasm_i64x2_shuffle(a1, a3, 1, 3);
    }

    // N texels read one by one from their indices, which all lie inside.
    // Each index is taken out as half of a 64-bit lane, the texture's
    // address added in the vector: fewer instructions than taking out
    // 32-bit lanes or reading the indices back from memory.
    static void store_inside(unsigned char *dst, const unsigned char *src, Int index)
    {
        const v128_t at = wasm_i32x4_add((v128_t)index, wasm_i32x4_splat(static_cast<int32_t>(address(src))));
        const uint64_t low = wasm_i64x2_extract_lane(at, 0), high = wasm_i64x2_extract_lane(at, 1);
        dst[0] = *texel(static_cast<uint32_t>(low));
        dst[1] = *texel(low >> 32);
        dst[2] = *texel(static_cast<uint32_t>(high));
        dst[3] = *texel(high >> 32);
    }
    // A pointer is 32 bits in this build.
    static uint32_t address(const unsigned char *p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
    static const unsigned char *texel(uint32_t at) { return reinterpret_cast<const unsigned char *>(uintptr_t{at}); }

    // Where every code lies inside, store_inside; else each texel is loaded
    // into a byte lane, an outside lane reading the last texel, which the
    // mask of the codes' signs then clears.
    static void store_texels(unsigned char *dst, const unsigned char *src, Int code)
    {
        if (!any_outside(code)) {
            store_inside(dst, src, code);
            return;
        }
        const v128_t c = (v128_t)code;
        alignas(16) int32_t at[N];
        wasm_v128_store(at, c);
        const int mask = TEXTURE_BYTES - 1;
        v128_t texels = wasm_i32x4_splat(0);
        texels = wasm_v128_load8_lane(src + (at[0] & mask), texels, 0);
        texels = wasm_v128_load8_lane(src + (at[1] & mask), texels, 1);
        texels = wasm_v128_load8_lane(src + (at[2] & mask), texels, 2);
        texels = wasm_v128_load8_lane(src + (at[3] & mask), texels, 3);
        // Codes to bytes with signed saturation: -1 stays -1, an index becomes 127.
        const v128_t words = wasm_i16x8_narrow_i32x4(c, c);
        const v128_t inside = wasm_i8x16_ge(wasm_i8x16_narrow_i16x8(words, words), wasm_i8x16_splat(0));
        wasm_v128_store32_lane(dst, wasm_v128_and(texels, inside), 0);
    }

    // Inside exactly where no position has a bit set in its top byte.
    static void store_fixed_texels(unsigned char *dst, const unsigned char *src, Unsigned u, Unsigned v)
    {
        if (wasm_v128_any_true((v128_t)((u | v) & 0xFF000000)))
            store_texels(dst, src, fixed_codes<Simd128>(u, v));
        else
            store_inside(dst, src, fixed_index<Simd128>(u, v));
    }

    // Eight texels where each four read within 16 bytes from the lower of
    // their first and last codes: two 16-byte loads and two swizzles. Any
    // other run, one with a texel outside among them, goes through
    // store_texels.
    static void store_run(unsigned char *dst, const unsigned char *src, Int first, Int second)
    {
        const int b0 = std::min(first[0], first[N - 1]), b1 = std::min(second[0], second[N - 1]);
        const Int d0 = first - b0, d1 = second - b1;
        // Every offset in 0..15, read unsigned; both bases far enough from
        // the texture's end for 16 bytes (a base of -1 is far above).
        constexpr unsigned last_base = TEXTURE_BYTES - 16;
        if (wasm_v128_any_true((v128_t)((d0 | d1) & ~15)) || static_cast<unsigned>(b0) > last_base ||
            static_cast<unsigned>(b1) > last_base) {
            store_texels(dst, src, first);
            store_texels(dst + N, src, second);
            return;
        }
        // The low byte of each offset: four for the first span, four for the second.
        const v128_t offsets = wasm_i8x16_shuffle((v128_t)d0, (v128_t)d1, 0, 4, 8, 12, 16, 20, 24, 28, 0, 4,
                                                  8, 12, 16, 20, 24, 28);
        const v128_t from_first = wasm_i8x16_swizzle(wasm_v128_load(src + b0), offsets);
        const v128_t from_second = wasm_i8x16_swizzle(wasm_v128_load(src + b1), offsets);
        wasm_v128_store64_lane(dst, wasm_i32x4_shuffle(from_first, from_second, 0, 5, 0, 5), 0);
    }

    // A 4 x 4 block of bytes stored column by column (columns[4 j + r] is row
    // r of column j), written to the window as rows.
    static void store_columns(const unsigned char *columns, unsigned char *const *rows, int x)
    {
        const v128_t block = wasm_v128_load(columns);
        const v128_t turned =
            wasm_i8x16_shuffle(block, block, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
        wasm_v128_store32_lane(rows[0] + x, turned, 0);
        wasm_v128_store32_lane(rows[1] + x, turned, 1);
        wasm_v128_store32_lane(rows[2] + x, turned, 2);
        wasm_v128_store32_lane(rows[3] + x, turned, 3);
    }

    // Two halves of two doubles, each rounded to float (as static_cast<float> does).
    using HalfDouble = double __attribute__((vector_size(16)));
    static HalfDouble multiply_add(HalfDouble a, double b, double c) { return a * b + c; }
    static Float narrow(HalfDouble low, HalfDouble high)
    {
        return (Float)wasm_i64x2_shuffle(wasm_f32x4_demote_f64x2_zero((v128_t)low),
                                         wasm_f32x4_demote_f64x2_zero((v128_t)high), 0, 2);
    }
};

} // namespace

void fixed_rotate_scale_simd128(float scale, float angle) { fixed_lanes<Simd128>(scale, angle); }
void float_rotate_scale_simd128(float scale, float angle) { float_lanes<Simd128>(scale, angle); }
void mathematical_rotate_scale_simd128(float scale, float angle)
{
    mathematical_lanes<Simd128>(scale, angle);
}

#endif
