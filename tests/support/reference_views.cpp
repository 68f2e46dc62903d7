/*
 * Works out where each pixel of a view window samples a texture, in three ways that differ in how
 * they round, and looks up the texels found there. In all three, window pixel (100, 100) lands on
 * (128, 128), the middle of the texture. The fixed form truncates its steps and wraps, the float
 * walk rounds at each addition, and the last rounds each position once.
 */
#include "reference_views.h"

#include <cmath>
#include <cstdio>

#include "common/buffers.h"

namespace {

constexpr int N = VIEW_SIZE;

int64_t truncated_step(double product)
{
    const double t = std::trunc(product);
    // Written as a negated range test so that NaN, which fails both comparisons, takes this branch
    // too.
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        return INT32_MIN;
    return static_cast<int64_t>(t);
}

} // namespace

std::string describe(Setting s)
{
    char text[96];
    std::snprintf(text, sizeof text, "scale %a (%g), angle %a (%g)", s.scale, s.scale, s.angle, s.angle);
    return text;
}

Steps fixed_steps(float scale, float angle)
{
    const double a = -static_cast<double>(angle);
    return {truncated_step(std::cos(a) * 65536.0 * scale), truncated_step(std::sin(a) * 65536.0 * scale)};
}

Pos fixed_position(Steps s, int x, int y)
{
    // Keeps the low 32 bits as a signed number: a position of 32768 texels comes out as -32768.
    auto wrap = [](int64_t p) { return static_cast<int32_t>(static_cast<uint32_t>(p)); };
    const int64_t dx = x - 100, dy = y - 100;
    // 0x800000 is 128 in 16.16. With a cos_step of 65536 and no sin_step, pixel (101, 100) gets u
    // = 129.
    const int64_t u = 0x800000 + dx * s.cos_step + dy * s.sin_step;
    const int64_t v = 0x800000 - dx * s.sin_step + dy * s.cos_step;
    return {wrap(u) / 65536.0L, wrap(v) / 65536.0L};
}

Positions fixed_positions(Steps s)
{
    Positions pos(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            pos[y * N + x] = fixed_position(s, x, y);
    return pos;
}

Positions fixed_reference(float scale, float angle) { return fixed_positions(fixed_steps(scale, angle)); }

// Every sum is stored as a float before the next one uses it.
Positions float_reference(float scale, float angle)
{
    const double a = -static_cast<double>(angle);
    // volatile forces a real float store, so no sum is carried on in a wider register and the
    // rounding errors build up along the walk.
    const volatile float cos_step = static_cast<float>(std::cos(a) * static_cast<double>(scale));
    const volatile float sin_step = static_cast<float>(std::sin(a) * static_cast<double>(scale));
    const double c = cos_step, s = sin_step;
    // The position of pixel (0, 0), 100 steps back from the centre on both axes: scale 1 and angle
    // 0 start at (28, 28).
    volatile float row_u = static_cast<float>(128.0 - (c + s) * 100.0);
    volatile float row_v = static_cast<float>(128.0 - (c - s) * 100.0);
    Positions pos(N * N);
    for (int y = 0; y < N; ++y) {
        volatile float u = row_u, v = row_v;
        for (int x = 0; x < N; ++x) {
            pos[y * N + x] = {u, v};
            u = u + cos_step;
            v = v - sin_step;
        }
        row_u = row_u + sin_step;
        row_v = row_v + cos_step;
    }
    return pos;
}

// Each position on its own, in double, rounded to float once.
Positions mathematical_reference(float scale, float angle)
{
    // The angle is not negated here; the opposite signs of s in the sums below make it the same
    // rotation as in the other two.
    const double c = static_cast<float>(std::cos(static_cast<double>(angle)) * static_cast<double>(scale));
    const double s = static_cast<float>(std::sin(static_cast<double>(angle)) * static_cast<double>(scale));
    Positions pos(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const double dx = x - 100.0, dy = y - 100.0;
            const volatile float u = static_cast<float>(dx * c - dy * s + 128.0);
            const volatile float v = static_cast<float>(dx * s + dy * c + 128.0);
            pos[y * N + x] = {u, v};
        }
    return pos;
}

uint8_t texel_at(const uint8_t *texture, Pos p)
{
    // Tested before the casts, since converting NaN or a value too large for int is undefined.
    const bool inside = p.u >= 0 && p.u < 256 && p.v >= 0 && p.v < 256;
    return inside
               ? texture[static_cast<int>(std::floor(p.v)) * TEXTURE_SIZE + static_cast<int>(std::floor(p.u))]
               : 0;
}

Window texels_at(const uint8_t *texture, const Positions &pos)
{
    Window w(N * N);
    for (int i = 0; i < N * N; ++i)
        w[i] = texel_at(texture, pos[i]);
    return w;
}
