// The plain search, which every vector path must match, and the choice of
// path made once per run.
#include "filters/nearest_color.h"

#include <cstdlib>
#include <iterator>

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

std::span<const NearestColorPath> nearest_color_paths()
{
    static const NearestColorPath all[] = {
        {"plain", nearest_color_plain},
#if defined(__SSE2__)
        {"sse2", nearest_color_sse2},
#endif
#if defined(__x86_64__)
        {"avx2", nearest_color_avx2}, // kept last: dropped below where the CPU lacks it
#endif
    };
    static const std::size_t runnable = [] {
        std::size_t n = std::size(all);
#if defined(__x86_64__)
        __builtin_cpu_init(); // in case this first runs from a static constructor
        if (!__builtin_cpu_supports("avx2"))
            --n;
#endif
        return n;
    }();
    return {all, runnable};
}

NearestColorSearch nearest_color_search() { return nearest_color_paths().back().search; }
