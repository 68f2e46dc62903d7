// 16.16 fixed-point rotation and scaling, the fast path: per pixel only
// shifts, compares, additions and one byte read.
#include <cmath>
#include <cstdint>

#include "common/buffers.h"
#include "transform/rotate_scale.h"
#include "transform/view_window.h"

namespace {

constexpr uint32_t FIXED_CENTRE = 0x800000; // 128.0, the texture centre
constexpr uint32_t FIXED_LIMIT = 0x1000000; // 256.0, the first position past the texture

// A step in 16.16: the product truncated toward zero. A product outside the
// int32 range (|scale| of 32768 or more) or NaN gives 0x80000000, the
// "integer indefinite" that the FPU's truncating conversion stores, so such
// scales draw what they drew on the original machine.
int32_t fixed_step(double product)
{
    if (product > -2147483649.0 && product < 2147483648.0)
        return static_cast<int32_t>(product);
    return INT32_MIN;
}

} // namespace

void FixedRotateScale(float scale, float angle)
{
    const double a = -static_cast<double>(angle);
    const int32_t sin_step = fixed_step(std::sin(a) * 65536.0 * scale);
    const int32_t cos_step = fixed_step(std::cos(a) * 65536.0 * scale);

    // Positions are 32-bit registers that wrap modulo 2^32 at huge scales;
    // unsigned arithmetic gives exactly that wrap.
    const uint32_t cos_u = static_cast<uint32_t>(cos_step);
    const uint32_t sin_u = static_cast<uint32_t>(sin_step);
    uint32_t row_u = FIXED_CENTRE - VIEW_CENTRE * (cos_u + sin_u);
    uint32_t row_v = FIXED_CENTRE - VIEW_CENTRE * (cos_u - sin_u);
    // A local copy: byte stores could alias the global pointer and force a reload per pixel.
    const unsigned char *const src = texture;

    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        uint32_t u = row_u;
        uint32_t v = row_v;
        for (int x = 0; x < VIEW_SIZE; ++x) {
            // Read unsigned, a negative 16.16 position is above FIXED_LIMIT, so
            // one compare per axis is the test 0 <= index < 256 on the
            // arithmetically shifted value; inside, the logical shift agrees.
            dst[x] = (u < FIXED_LIMIT && v < FIXED_LIMIT) ? src[(v >> 16) * TEXTURE_SIZE + (u >> 16)] : 0;
            u += cos_u;
            v -= sin_u;
        }
        row_u += sin_u;
        row_v += cos_u;
    }
}
