// What each method works out once per call, before its loops: the steps and
// the start of the walk. The plain loops and their vector versions start
// from the same values, so they can only differ in the loops.
#pragma once
#include <cstdint>

// 16.16 steps and the first row's start. Positions are 32-bit registers
// that wrap modulo 2^32 at huge scales; unsigned arithmetic gives exactly
// that wrap.
struct FixedWalk {
    uint32_t cos_u, sin_u;
    uint32_t row_u, row_v;
};
FixedWalk fixed_walk(float scale, float angle);

// Single-precision steps and the first row's start, worked out in double and
// rounded once.
struct FloatWalk {
    float cos_step, sin_step;
    float row_u, row_v;
};
FloatWalk float_walk(float scale, float angle);

// scale x cos(angle) and scale x sin(angle), rounded to single precision.
struct MathematicalFactors {
    float cos_scale, sin_scale;
};
MathematicalFactors mathematical_factors(float scale, float angle);
