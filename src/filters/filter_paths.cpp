// The filters' table of paths, and the choice made once per run.
#include "filters/filters.h"

namespace {

// Entries fill the fields by position, so the five filters must keep this order in each row. The
// SSE2 row puts the plain scans in its trilinear and hyperlinear slots, so it still offers a full
// set.
constexpr FilterPath PATHS[] = {
    {PATH_PLAIN, bilinear_plain, trilinear_plain, hyperlinear_plain, color_bilinear_plain,
     accurate_color_bilinear_plain},
#if defined(__wasm_simd128__)
    {PATH_SIMD128, bilinear_simd128, trilinear_simd128, hyperlinear_simd128, color_bilinear_simd128,
     accurate_color_bilinear_simd128},
#endif
#if defined(__x86_64__)
    {PATH_SSE2, bilinear_sse2, trilinear_plain, hyperlinear_plain, color_bilinear_sse2,
     accurate_color_bilinear_sse2},
    {PATH_AVX2, bilinear_avx2, trilinear_avx2, hyperlinear_avx2, color_bilinear_avx2,
     accurate_color_bilinear_avx2},
    {PATH_AVX512, bilinear_avx512, trilinear_avx512, hyperlinear_avx512, color_bilinear_avx512,
     accurate_color_bilinear_avx512},
#endif
};

} // namespace

std::span<const FilterPath> filter_paths() { return runnable_entries(PATHS); }

const FilterPath &filter_path()
{
    // Initialised on the first call only, which C++ makes thread-safe; later calls reuse the same
    // entry without choosing again.
    static const FilterPath &chosen = pick_kernel(PATHS);
    return chosen;
}

// These five wrappers look the entry up on each call, so they all run from the same row.
void bilinear() { filter_path().bilinear(); }
void trilinear() { filter_path().trilinear(); }
void hyperlinear() { filter_path().hyperlinear(); }
void color_bilinear() { filter_path().color_bilinear(); }
void accurate_color_bilinear() { filter_path().accurate_color_bilinear(); }
