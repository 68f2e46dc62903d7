// The nearest-colour search 16 entries at a time in byte lanes, for the page
// build's WebAssembly SIMD. Components are 0 to 63, so a signed byte holds
// each difference and a byte each distance (at most 189).
#include "filters/nearest_color.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "filters/lowest_hit.h"

static inline v128_t absdiff(const unsigned char *entries, v128_t target)
{
    return wasm_i8x16_abs(wasm_i8x16_sub(wasm_v128_load(entries), target));
}

int nearest_color_simd128(const PaletteColumns &columns, int red, int green, int blue)
{
    const v128_t r = wasm_i8x16_splat(static_cast<int8_t>(red)),
                 g = wasm_i8x16_splat(static_cast<int8_t>(green)),
                 b = wasm_i8x16_splat(static_cast<int8_t>(blue));
    v128_t d[16], m[16];
    _Pragma("GCC unroll 16") for (int v = 0; v < 16; ++v)
    {
        const int k = 16 * v;
        d[v] = wasm_i8x16_add(wasm_i8x16_add(absdiff(columns.red + k, r), absdiff(columns.green + k, g)),
                              absdiff(columns.blue + k, b));
        m[v] = d[v];
    }
    _Pragma("GCC unroll 4") for (int s = 8; s >= 1; s /= 2)
        _Pragma("GCC unroll 8") for (int v = 0; v < s; ++v) m[v] = wasm_u8x16_min(m[v], m[v + s]);
    // The smallest byte: halve the lanes down to one, then copy it everywhere.
    v128_t x = m[0];
    x = wasm_u8x16_min(x, wasm_i64x2_shuffle(x, x, 1, 0));
    x = wasm_u8x16_min(x, wasm_i32x4_shuffle(x, x, 1, 0, 3, 2));
    x = wasm_u8x16_min(x, wasm_i16x8_shuffle(x, x, 1, 0, 3, 2, 5, 4, 7, 6));
    x = wasm_u8x16_min(x, wasm_i8x16_shuffle(x, x, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    const v128_t smallest = wasm_i8x16_shuffle(x, x, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    uint64_t hits[4] = {};
    _Pragma("GCC unroll 16") for (int v = 0; v < 16; ++v)
    {
        const uint64_t lanes = wasm_i8x16_bitmask(wasm_i8x16_eq(d[v], smallest));
        hits[v / 4] |= lanes << (16 * (v % 4));
    }
    return lowest_hit(hits);
}
#endif
