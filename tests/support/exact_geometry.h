// The view window's exact geometry and a method's distance from it, worked
// out apart from the program. cos and sin of the angle come from MPFR to
// 512 bits, correctly rounded; each position's offset from the texture's
// centre, scale (dx cos - dy sin) and scale (dx sin + dy cos), is then
// worked out exactly on those numbers and the float scale, as integers
// times powers of two (GMP), and floored and tested against [-128, 128)
// exactly. The only error left is the trig's, under 2^-511; nearest_edge
// says how close the offsets that error touches came to a texel edge, so
// a test holds it far above that. Untouched are the offsets that are exact
// whatever the trig: at angle 0 (cos 1 and sin 0 exactly), at scale 0 and
// at the centre pixel (offset 0).
#pragma once
#include <cstdint>
#include <vector>

#include "reference_views.h"

constexpr int32_t NO_TEXEL = -1; // the position is off the texture

struct ExactView {
    std::vector<int32_t> texels; // per window pixel, row-major: row * 256 + column, or NO_TEXEL
    double nearest_edge;         // in texels; infinite when no offset is touched
};
ExactView exact_view(float scale, float angle);

// The texels a method's sampling positions (reference_views.h) fall in.
std::vector<int32_t> texels_of(const Positions &positions);

// A method's texels against the exact ones: the pixels off, those of them
// inside by one and outside by the other, and how far the rest are at
// most (the larger of the column and the row distance); per pixel, 0 for
// the exact texel, 1 for another, 2 across the edge.
struct Misses {
    int off = 0, across = 0, farthest = 0;
    std::vector<uint8_t> marks;
};
Misses misses(const std::vector<int32_t> &method, const std::vector<int32_t> &exact);

// Which method: 'I', 'F' or 'M'; its reference positions at a setting.
Positions reference_positions(char method, float scale, float angle);
