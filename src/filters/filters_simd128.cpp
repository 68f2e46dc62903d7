// The filters for the page build's WebAssembly SIMD: the grayscale ones
// sixteen rows to a vector (filter_skewed_lanes.h), the colour ones with
// their rows' results in registers (filter_rows_in_registers.h), the
// accurate filter searching with the simd128 search.
#include "filters/filters.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include <cstring>

#include "common/buffers.h"
#include "filters/filter_skewed_lanes.h"
#include "filters/filter_steps.h"
#include "filters/filter_wavefront_kernels.h"

namespace {

// Sixteen rows of 16 bytes turned into sixteen columns, from `in` into m, by
// the rounds of the AVX2 path's transpose: each interleaves register i with
// register i + 8, the low halves into 2 i and the high ones into 2 i + 1.
void transpose_bytes(const Register16 *in, Register16 (&m)[16])
{
    for (int round = 0; round < 4; ++round) {
        const Register16 *from = round == 0 ? in : m;
        Register16 out[16];
        for (int i = 0; i < 8; ++i) {
            const v128_t a = (v128_t)from[i], b = (v128_t)from[i + 8];
            out[2 * i] = (Register16)wasm_i8x16_shuffle(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
            out[2 * i + 1] =
                (Register16)wasm_i8x16_shuffle(a, b, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
        }
        std::memcpy(m, out, sizeof m);
    }
}

struct Simd128Lanes : SixteenRows<transpose_bytes> {
    using Half = unsigned short __attribute__((vector_size(16)));

    static Words join(v128_t low, v128_t high)
    {
        return __builtin_shufflevector((Half)low, (Half)high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    }
    static v128_t low(Words w) { return (v128_t)__builtin_shufflevector(w, w, 0, 1, 2, 3, 4, 5, 6, 7); }
    static v128_t high(Words w) { return (v128_t)__builtin_shufflevector(w, w, 8, 9, 10, 11, 12, 13, 14, 15); }

    static Words widen(Bytes b)
    {
        return join(wasm_u16x8_extend_low_u8x16((v128_t)b), wasm_u16x8_extend_high_u8x16((v128_t)b));
    }
    static Bytes narrow(Words w) { return (Bytes)wasm_u8x16_narrow_i16x8(low(w), high(w)); }
    static Words words_up(Words w)
    {
        return __builtin_shufflevector(w, Words{}, 16, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14);
    }
    static Bytes bytes_up(Bytes b)
    {
        return (Bytes)wasm_i8x16_shuffle(wasm_i8x16_splat(0), (v128_t)b, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                         27, 28, 29, 30);
    }
    static Bytes bytes_down(Bytes b)
    {
        return (Bytes)wasm_i8x16_shuffle((v128_t)b, wasm_i8x16_splat(0), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                         15, 16);
    }
};

} // namespace

void bilinear_simd128() { bilinear_skewed<Simd128Lanes>(); }
void trilinear_simd128() { trilinear_skewed<Simd128Lanes>(); }
void hyperlinear_simd128() { hyperlinear_skewed<Simd128Lanes>(); }
void color_bilinear_simd128() { color_bilinear_rows(); }
void accurate_color_bilinear_simd128()
{
    static NearestColorMemo memo; // this path's answers, kept from pass to pass
    accurate_color_bilinear_rows(nearest_color_simd128, memo);
}

#endif
