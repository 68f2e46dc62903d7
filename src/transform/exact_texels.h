// The view-window geometry as the methods mean it, evaluated exactly on a
// frame's own single-precision scale and angle: pixel (x, y) samples
// u = 128 + scale * (dx cos(angle) - dy sin(angle)) and
// v = 128 + scale * (dx sin(angle) + dy cos(angle)), dx = x - 100 and
// dy = y - 100, and shows the texel that contains (u, v) when 0 <= u < 256
// and 0 <= v < 256, else nothing (OUTSIDE).
//
// How exact: cos and sin are taken in long double (64-bit significands,
// within an ulp or two, some 1e-19, of the true values). Each position's
// offset from the centre, t = u - 128, is worked out in double with a
// bound on its error (every rounding of the trig, the products and the sum
// counted); where the bound leaves the floor or the inside test in doubt,
// that pixel again in long double, as scale * dx (exact) plus the rest,
// the rest with cos - 1 taken as -2 sin^2(angle / 2). Leaving out the
// + 128 keeps an offset's relative precision at tiny scales, and the
// rest's keeps it at tiny angles, whose positions lie a hair off the texel
// edges of angle 0 (a long double cos of such an angle is 1). At angle 0
// every position is exact. An answer can be wrong only where the true
// position lies within the long double's own error of a texel edge: some
// |scale| * 200 * 2^-62 (5e-17 texels at scale 1), less where the angle
// is tiny.
#pragma once
#include "transform/texel_map.h"

void exact_texels(float scale, float angle, TexelMap &map);
