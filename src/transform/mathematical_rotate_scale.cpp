// Per-pixel rotation and scaling: every position evaluated afresh from the
// pixel's offsets, so no error builds up across the window.
#include <cmath>

#include "transform/float_texel.h"
#include "transform/rotate_scale.h"
#include "transform/view_window.h"

void MathematicalRotateScale(float scale, float angle)
{
    const float cos_scale = static_cast<float>(std::cos(static_cast<double>(angle)) * scale);
    const float sin_scale = static_cast<float>(std::sin(static_cast<double>(angle)) * scale);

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
