// The plain search, which every vector path must match, and the choice of
// path made once per run.
#include "filters/nearest_color.h"

#include <cstdlib>

#include "common/buffers.h"

void split_palette(PaletteColumns &columns)
{
    for (int k = 0; k < 256; ++k) {
        columns.red[k] = palette[3 * k];
        columns.green[k] = palette[3 * k + 1];
        columns.blue[k] = palette[3 * k + 2];
    }
}

int nearest_color_plain(const PaletteColumns &columns, int red, int green, int blue)
{
    int best = 0;
    int best_distance = 768; // above every distance (at most 3 x 63): entry 0 is the first best
    for (int k = 0; k < 256; ++k) {
        const int d = std::abs(columns.red[k] - red) + std::abs(columns.green[k] - green) +
                      std::abs(columns.blue[k] - blue);
        if (d < best_distance) {
            best_distance = d;
            best = k;
        }
    }
    return best;
}

namespace {

constexpr NearestColorPath PATHS[] = {
    {PATH_PLAIN, nearest_color_plain},
#if defined(__wasm_simd128__)
    {PATH_SIMD128, nearest_color_simd128},
#endif
#if defined(__x86_64__)
    {PATH_SSE2, nearest_color_sse2},
    {PATH_AVX2, nearest_color_avx2},
    {PATH_AVX512, nearest_color_avx512},
#endif
};

} // namespace

std::span<const NearestColorPath> nearest_color_paths() { return runnable_entries(PATHS); }

NearestColorSearch nearest_color_search()
{
    static const NearestColorSearch chosen = pick_kernel(PATHS).search;
    return chosen;
}
