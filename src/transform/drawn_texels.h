// Which texel a method chose for each view-window pixel, in the method's
// own words: the method itself, on whichever kernel path runs, draws three
// textures that hold each texel's column, its row, and 1 (0 off the
// texture, as every method draws there), so that any texel and the
// outside tell apart. It draws them into a frame of its own: the frame the
// program shows and texture stay as they were.
#pragma once
#include <array>
#include <cstdint>

#include "transform/rotate_scale.h"
#include "transform/texel_map.h"

struct DrawnTexels {
    std::array<uint8_t, VIEW_PIXELS> column, row, inside; // row-major, as the method drew them
};

// The program's thread only: the method draws with composite and texture
// pointed elsewhere for the while.
void drawn_texels(RotateScaleKernel method, float scale, float angle, DrawnTexels &drawn);

void texel_map(const DrawnTexels &drawn, TexelMap &map);
