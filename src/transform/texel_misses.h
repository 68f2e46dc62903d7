// How far a method's texels are from the exact geometry's (exact_texels.h):
// the pixels that show another texel, of them those where one says inside
// the texture and the other outside, and how far off the rest are, in
// texels: the larger of the column and the row distance.
#pragma once
#include <cstdint>

#include "transform/rotate_scale.h"
#include "transform/texel_map.h"

struct TexelMisses {
    int off = 0;        // pixels whose texel is not the exact one, those across the edge included
    int across = 0;     // of them, inside by one map and outside by the other
    int farthest = 0;   // the largest distance of the others; 0 when there are none
    bool operator==(const TexelMisses &) const = default;
};

// Per pixel, as compare_texels marks it.
enum TexelMark : uint8_t { TEXEL_EXACT = 0, TEXEL_OTHER = 1, TEXEL_ACROSS = 2 };

// marks, when given, gets a TexelMark per pixel (row-major).
TexelMisses compare_texels(const TexelMap &drawn, const TexelMap &exact, uint8_t *marks = nullptr);

// The method's misses at a setting, all of it at once: the program's thread.
TexelMisses method_misses(RotateScaleKernel method, float scale, float angle);

