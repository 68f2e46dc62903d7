// Which texel each view-window pixel shows: as a method draws it, and as the
// exact geometry has it (positions in long double, floor, inside when in
// [0, 256) on both axes).
#pragma once
#include <array>
#include <cstdint>

#include "scene.h"

constexpr int32_t OUTSIDE = -1;

// Per window pixel, row-major: texture row * 256 + column, or OUTSIDE.
using TexelMap = std::array<int32_t, WINDOW_PIXELS>;

TexelMap exact_texels(const ViewState &view);

// Read off the method's own output: it draws three textures that hold each
// texel's column, its row, and 1, so any texel and the outside tell apart.
TexelMap method_texels(RotateScale method, const ViewState &view);

// The scene's texture as the map shows it: outside is palette index 0.
Window picture(const TexelMap &texels);

template <typename Pixels>
int differing_pixels(const Pixels &a, const Pixels &b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}
