// Slow references for the three rotation and scaling methods, written apart
// from them: the fixed-point closed form in 64-bit integers, the float walk
// replayed through volatile accumulators, and each position of the per-pixel
// method on its own in double. Each gives the sampling position of every
// view-window pixel; texels_at turns positions into the picture of a texture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A view's scale and angle, and how a failure names it (hexadecimal floats
// and their decimal values).
struct Setting {
    float scale, angle;
};
std::string describe(Setting s);

// A sampling position in texels, held exactly.
struct Pos {
    long double u, v;
};
using Positions = std::vector<Pos>;  // VIEW_SIZE x VIEW_SIZE, row-major
using Window = std::vector<uint8_t>; // VIEW_SIZE x VIEW_SIZE palette indices, row-major

struct Steps {
    int64_t cos_step, sin_step;
};

// The truncated 16.16 steps; a product off the int32 range or NaN gives
// 0x80000000, the conversion the fixed-point method documents.
Steps fixed_steps(float scale, float angle);
// The closed form per pixel in 64 bits, then wrapped to the 32-bit register:
// view-window pixel (x, y)'s, and every pixel's.
Pos fixed_position(Steps s, int x, int y);
Positions fixed_positions(Steps s);

Positions fixed_reference(float scale, float angle);
Positions float_reference(float scale, float angle);
Positions mathematical_reference(float scale, float angle);

// The picture these positions give: the texel of texture (256 x 256, row 0
// on top) containing each, 0 outside [0, 256) on either axis (NaN included):
// one position's, and every pixel's.
uint8_t texel_at(const uint8_t *texture, Pos p);
Window texels_at(const uint8_t *texture, const Positions &pos);
