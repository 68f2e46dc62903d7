// The three methods four pixels at a time, on every x86-64: positions in
// SSE2 lanes, texels read one by one from the lanes' indices.
#include "transform/rotate_scale.h"

#if defined(__x86_64__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "common/buffers.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

#pragma GCC push_options
#pragma GCC target("sse2")

#include "transform/rotate_scale_lanes.h"

namespace {

// Gives the shared lane templates their four-lane SSE2 operations, and the three entry points
// below instantiate those templates with it. A texel code carries its own flag: a negative one
// marks a pixel outside the texture, so sign bits alone decide what is drawn.
struct Sse2 {
    static constexpr int N = 4;
    using Int = int32_t __attribute__((vector_size(16)));
    using Unsigned = uint32_t __attribute__((vector_size(16)));
    using Float = float __attribute__((vector_size(16)));

    static bool any_outside(Int code) { return _mm_movemask_ps((__m128)code) != 0; }
    static void store_codes(int32_t *at, Int code)
    {
        // An aligned store: the destination must lie on a 16-byte boundary, or the instruction
        // faults.
        _mm_store_si128(reinterpret_cast<__m128i *>(at), (__m128i)code);
    }
    // Rounds toward zero, so -0.5 becomes 0 and looks inside; NaN and values beyond int32 give
    // INT32_MIN.
    static Int truncate(Float f) { return (Int)_mm_cvttps_epi32((__m128)f); }

    static void transpose(Int (&rows)[N])
    {
        // Interleaves row pairs: a0 holds r0[0], r1[0], r0[1], r1[1]. Joining 64-bit halves then
        // makes the first row r0[0], r1[0], r2[0], r3[0].
        const __m128i a0 = _mm_unpacklo_epi32((__m128i)rows[0], (__m128i)rows[1]);
        const __m128i a1 = _mm_unpackhi_epi32((__m128i)rows[0], (__m128i)rows[1]);
        const __m128i a2 = _mm_unpacklo_epi32((__m128i)rows[2], (__m128i)rows[3]);
        const __m128i a3 = _mm_unpackhi_epi32((__m128i)rows[2], (__m128i)rows[3]);
        rows[0] = (Int)_mm_unpacklo_epi64(a0, a2);
        rows[1] = (Int)_mm_unpackhi_epi64(a0, a2);
        rows[2] = (Int)_mm_unpacklo_epi64(a1, a3);
        rows[3] = (Int)_mm_unpackhi_epi64(a1, a3);
    }

    // Outside lanes read texel 0 and keep nothing of it.
    static void store_texels(unsigned char *dst, const unsigned char *src, Int code)
    {
        for (int k = 0; k < N; ++k) {
            const int32_t c = code[k];
            // The shift spreads the sign: code 5 gives 0, inverted to a mask that keeps the texel,
            // while -1 gives a zero mask and writes 0.
            dst[k] = static_cast<unsigned char>(src[c & (TEXTURE_BYTES - 1)] & ~(c >> 31));
        }
    }

    // Two halves of two doubles, each rounded to float (as static_cast<float> does).
    using HalfDouble = double __attribute__((vector_size(16)));
    static HalfDouble multiply_add(HalfDouble a, double b, double c) { return a * b + c; }
    static Float narrow(HalfDouble low, HalfDouble high)
    {
        // Each conversion leaves its two floats in the lower half, so the second pair moves up to
        // lanes 2 and 3.
        return (Float)_mm_movelh_ps(_mm_cvtpd_ps((__m128d)low), _mm_cvtpd_ps((__m128d)high));
    }
};

} // namespace

void fixed_rotate_scale_sse2(float scale, float angle) { fixed_lanes<Sse2>(scale, angle); }
void float_rotate_scale_sse2(float scale, float angle) { float_lanes<Sse2>(scale, angle); }
void mathematical_rotate_scale_sse2(float scale, float angle) { mathematical_lanes<Sse2>(scale, angle); }

#pragma GCC pop_options
#endif
