// Incremental single-precision rotation and scaling: the fixed-point walk
// with float steps and positions. Every running sum is a float addition, so
// positions drift by a few thousandths of a texel across the window. This is
// the plain loop, the reference every vector version must match byte for byte.
#include "transform/float_texel.h"
#include "transform/rotate_scale.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

void float_rotate_scale_plain(float scale, float angle)
{
    const FloatWalk walk = float_walk(scale, angle);
    float row_u = walk.row_u;
    float row_v = walk.row_v;

    const unsigned char *const src = texture;
    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        float u = row_u;
        float v = row_v;
        for (int x = 0; x < VIEW_SIZE; ++x) {
            dst[x] = float_texel(src, u, v);
            u = u + walk.cos_step;
            v = v - walk.sin_step;
        }
        row_u = row_u + walk.sin_step;
        row_v = row_v + walk.cos_step;
    }
}
