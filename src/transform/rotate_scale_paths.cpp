// The methods' table of paths, and the choice made once per run.
#include "transform/rotate_scale.h"

namespace {

// Sends the three public drawing calls to kernels built for this target: each call takes the row
// chosen on first use and runs that row's function for its method. The plain row stands outside
// the conditionals, so the table has an entry on any target.
constexpr RotateScalePath PATHS[] = {
    {PATH_PLAIN, fixed_rotate_scale_plain, float_rotate_scale_plain, mathematical_rotate_scale_plain},
#if defined(__wasm_simd128__)
    {PATH_SIMD128, fixed_rotate_scale_simd128, float_rotate_scale_simd128, mathematical_rotate_scale_simd128},
#endif
#if defined(__x86_64__)
    {PATH_SSE2, fixed_rotate_scale_sse2, float_rotate_scale_sse2, mathematical_rotate_scale_sse2},
    {PATH_AVX2, fixed_rotate_scale_avx2, float_rotate_scale_avx2, mathematical_rotate_scale_avx2},
    {PATH_AVX512, fixed_rotate_scale_avx512, float_rotate_scale_avx512, mathematical_rotate_scale_avx512},
#endif
};

} // namespace

std::span<const RotateScalePath> rotate_scale_paths() { return runnable_entries(PATHS); }

const RotateScalePath &rotate_scale_path()
{
    // Initialised on the first call only, so later calls skip the choice and the three methods
    // draw from the same row.
    static const RotateScalePath &chosen = pick_kernel(PATHS);
    return chosen;
}

void FixedRotateScale(float scale, float angle) { rotate_scale_path().fixed(scale, angle); }
void FloatRotateScale(float scale, float angle) { rotate_scale_path().floating(scale, angle); }
void MathematicalRotateScale(float scale, float angle) { rotate_scale_path().mathematical(scale, angle); }
