#include "transform/exact_texels.h"

#include <cmath>

#include "transform/view_window.h"

namespace {

constexpr double HALF = TEXTURE_SIZE / 2; // an offset from the centre is inside in [-128, 128)

// The floor of x, |x| well inside the int32 range.
int floor_int(double x)
{
    const int i = static_cast<int>(x);
    return i > x ? i - 1 : i;
}

// One axis of a pixel from its offset t in double, the truth within bound
// of it: outside for certain, inside at texel index, or in doubt (the
// bound reaches an edge; NaN too, as every compare fails).
enum class Axis { OUTSIDE, INSIDE, DOUBT };

Axis certain_axis(double t, double bound, int &index)
{
    const double lo = t - bound, hi = t + bound;
    if (hi < -HALF || lo >= HALF)
        return Axis::OUTSIDE;
    if (lo >= -HALF && hi < HALF && floor_int(lo) == floor_int(hi)) {
        index = floor_int(lo) + TEXTURE_SIZE / 2;
        return Axis::INSIDE;
    }
    return Axis::DOUBT;
}

// The texel index of the offset scale * d + rest, -1 off the texture, in
// long double: scale * d is exact, and so is its split into a whole number
// and a fraction, so that a small rest still moves the sum across the edge
// it lies at.
long double axis_index(float scale, double d, long double rest)
{
    const double product = scale * d; // 24 bits times 8
    const double whole = std::floor(product);
    const long double t = whole + std::floor((product - whole) + rest);
    return t >= -HALF && t < HALF ? t + HALF : -1;
}

} // namespace

void exact_texels(float scale, float angle, TexelMap &map)
{
    const long double a = angle;
    const long double c = std::cos(a), s = std::sin(a);
    // cos - 1 as -2 sin^2(a / 2): it keeps its relative precision where
    // cos itself rounds to 1 (|angle| under some 3e-10).
    const long double half = std::sin(a / 2), c1 = -2 * half * half;
    const double cd = static_cast<double>(c), sd = static_cast<double>(s), sc = scale;
    // |cd - cos| <= 2^-52, each product and the difference round by 2^-53
    // of their size, the scaling once more: every offset is within
    // |scale| (|dx| + |dy|) 2^-50 of the truth, |dx| + |dy| <= 200; twice
    // that leaves room for rounding t -/+ bound. At angle 0 (cos 1, sin 0)
    // and at scale 0 every step is exact.
    const bool exact = sc == 0 || (s == 0 && c == 1);
    const double bound = exact ? 0 : std::fabs(sc) * 200 * 0x1p-49 + 0x1p-1000;
    // Each column's products, the same for every row.
    double dx_cos[VIEW_SIZE], dx_sin[VIEW_SIZE];
    for (int x = 0; x < VIEW_SIZE; ++x) {
        dx_cos[x] = (x - VIEW_CENTRE) * cd;
        dx_sin[x] = (x - VIEW_CENTRE) * sd;
    }
    for (int y = 0; y < VIEW_SIZE; ++y) {
        const double dy = y - VIEW_CENTRE, dy_sin = dy * sd, dy_cos = dy * cd;
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const double dx = x - VIEW_CENTRE;
            int iu = 0, iv = 0;
            const Axis u = certain_axis(sc * (dx_cos[x] - dy_sin), bound, iu);
            const Axis v = certain_axis(sc * (dx_sin[x] + dy_cos), bound, iv);
            int32_t &texel = map[y * VIEW_SIZE + x];
            if (u == Axis::OUTSIDE || v == Axis::OUTSIDE) {
                texel = OUTSIDE;
            } else if (u == Axis::INSIDE && v == Axis::INSIDE) {
                texel = iv * TEXTURE_SIZE + iu;
            } else {
                // dx cos - dy sin = dx + (dx (cos - 1) - dy sin), and likewise v.
                const long double lu = axis_index(scale, dx, scale * (dx * c1 - dy * s));
                const long double lv = axis_index(scale, dy, scale * (dx * s + dy * c1));
                texel = lu < 0 || lv < 0 ? OUTSIDE
                                         : static_cast<int32_t>(lv) * TEXTURE_SIZE + static_cast<int32_t>(lu);
            }
        }
    }
}
