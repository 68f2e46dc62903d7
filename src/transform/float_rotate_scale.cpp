// Incremental single-precision rotation and scaling: the fixed-point walk
// with float steps and positions. Every running sum is a float addition, so
// positions drift by a few thousandths of a texel across the window.
#include <cmath>

#include "transform/float_texel.h"
#include "transform/rotate_scale.h"
#include "transform/view_window.h"

void FloatRotateScale(float scale, float angle)
{
    const double a = -static_cast<double>(angle);
    const float sin_step = static_cast<float>(std::sin(a) * scale);
    const float cos_step = static_cast<float>(std::cos(a) * scale);
    // The start of the walk is worked out in double and rounded once.
    float row_u = static_cast<float>(128.0 - (static_cast<double>(cos_step) + sin_step) * VIEW_CENTRE);
    float row_v = static_cast<float>(128.0 - (static_cast<double>(cos_step) - sin_step) * VIEW_CENTRE);

    const unsigned char *const src = texture;
    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        float u = row_u;
        float v = row_v;
        for (int x = 0; x < VIEW_SIZE; ++x) {
            dst[x] = float_texel(src, u, v);
            u = u + cos_step;
            v = v - sin_step;
        }
        row_u = row_u + sin_step;
        row_v = row_v + cos_step;
    }
}
