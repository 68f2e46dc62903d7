// Per-pixel rotation and scaling: every position evaluated afresh from the
// pixel's offsets, so no error builds up across the window. This is the
// plain loop, the reference every vector version must match byte for byte.
#include "transform/float_texel.h"
#include "transform/rotate_scale.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

void mathematical_rotate_scale_plain(float scale, float angle)
{
    const MathematicalFactors factors = mathematical_factors(scale, angle);
    const float cos_scale = factors.cos_scale;
    const float sin_scale = factors.sin_scale;

    const unsigned char *const src = texture;
    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        const double dy = y - VIEW_CENTRE;
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const double dx = x - VIEW_CENTRE;
            // In double the products of the float factors are exact; each
            // position is rounded to float once.
            const float u = static_cast<float>(dx * cos_scale - dy * sin_scale + 128.0);
            const float v = static_cast<float>(dx * sin_scale + dy * cos_scale + 128.0);
            dst[x] = float_texel(src, u, v);
        }
    }
}
