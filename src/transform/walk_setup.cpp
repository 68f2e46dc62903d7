#include "transform/walk_setup.h"

#include <cmath>

#include "transform/view_window.h"

namespace {

constexpr uint32_t FIXED_CENTRE = 0x800000; // 128.0, the texture centre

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

FixedWalk fixed_walk(float scale, float angle)
{
    const double a = -static_cast<double>(angle);
    const uint32_t sin_u = static_cast<uint32_t>(fixed_step(std::sin(a) * 65536.0 * scale));
    const uint32_t cos_u = static_cast<uint32_t>(fixed_step(std::cos(a) * 65536.0 * scale));
    return {cos_u, sin_u, FIXED_CENTRE - VIEW_CENTRE * (cos_u + sin_u),
            FIXED_CENTRE - VIEW_CENTRE * (cos_u - sin_u)};
}

FloatWalk float_walk(float scale, float angle)
{
    const double a = -static_cast<double>(angle);
    const float sin_step = static_cast<float>(std::sin(a) * scale);
    const float cos_step = static_cast<float>(std::cos(a) * scale);
    return {cos_step, sin_step,
            static_cast<float>(128.0 - (static_cast<double>(cos_step) + sin_step) * VIEW_CENTRE),
            static_cast<float>(128.0 - (static_cast<double>(cos_step) - sin_step) * VIEW_CENTRE)};
}

MathematicalFactors mathematical_factors(float scale, float angle)
{
    return {static_cast<float>(std::cos(static_cast<double>(angle)) * scale),
            static_cast<float>(std::sin(static_cast<double>(angle)) * scale)};
}
