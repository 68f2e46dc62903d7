/*
 * Measures a rotation method's error by comparing, pixel by pixel, the map of the texels it drew
 * with the exact map for the same setting.
 */
#include "transform/texel_misses.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "transform/drawn_texels.h"
#include "transform/exact_texels.h"

TexelMisses compare_texels(const TexelMap &drawn, const TexelMap &exact, uint8_t *marks)
{
    TexelMisses misses;
    for (int i = 0; i < VIEW_PIXELS; ++i) {
        const int32_t a = drawn[i], b = exact[i];
        TexelMark mark = TEXEL_EXACT;
        if (a != b) {
            ++misses.off;
            // Equal codes never get here, so at most one is OUTSIDE; its -1 would pass below as
            // column 255 of row -1.
            if (a == OUTSIDE || b == OUTSIDE) {
                ++misses.across;
                mark = TEXEL_ACROSS;
            } else {
                // Both are texels here, row * 256 + column, at least 0.
                const int columns = std::abs((a & (TEXTURE_SIZE - 1)) - (b & (TEXTURE_SIZE - 1)));
                const int rows = std::abs((a >> 8) - (b >> 8));
                // Texels 515 (row 2, column 3) and 260 (row 1, column 4) are 1 apart, not 255.
                misses.farthest = std::max({misses.farthest, columns, rows});
                mark = TEXEL_OTHER;
            }
        }
        // Exact pixels are written too, so marks needs VIEW_PIXELS bytes but no clearing.
        if (marks)
            marks[i] = mark;
    }
    return misses;
}

TexelMisses method_misses(RotateScaleKernel method, float scale, float angle)
{
    // On the heap, as one TexelMap alone takes 160,000 bytes.
    const auto drawn = std::make_unique<DrawnTexels>();
    const auto map = std::make_unique<TexelMap>(), exact = std::make_unique<TexelMap>();
    drawn_texels(method, scale, angle, *drawn);
    texel_map(*drawn, *map);
    exact_texels(scale, angle, *exact);
    return compare_texels(*map, *exact);
}
