// The three ways of drawing texture, turned by angle (radians) and scaled by
// scale (texels per pixel), into the 200 x 200 view window of composite.
// Each has its plain loop and vector versions that draw the same bytes;
// these three take the path this run has chosen
// (platform/services/kernel_paths.h).
#pragma once
#include <span>

#include "platform/services/kernel_paths.h"

void FixedRotateScale(float scale, float angle);        // 16.16 fixed point, incremental
void FloatRotateScale(float scale, float angle);        // single precision, incremental
void MathematicalRotateScale(float scale, float angle); // per-pixel evaluation

using RotateScaleKernel = void (*)(float scale, float angle);

// One path's versions of the three methods.
struct RotateScalePath {
    KernelPath path;
    RotateScaleKernel fixed, floating, mathematical;
};

// The paths this CPU runs, the plain one first, the fastest last.
std::span<const RotateScalePath> rotate_scale_paths();
const RotateScalePath &rotate_scale_path(); // the one this run takes

void fixed_rotate_scale_plain(float scale, float angle);
void float_rotate_scale_plain(float scale, float angle);
void mathematical_rotate_scale_plain(float scale, float angle);
void fixed_rotate_scale_sse2(float scale, float angle);
void float_rotate_scale_sse2(float scale, float angle);
void mathematical_rotate_scale_sse2(float scale, float angle);
void fixed_rotate_scale_avx2(float scale, float angle);
void float_rotate_scale_avx2(float scale, float angle);
void mathematical_rotate_scale_avx2(float scale, float angle);
void fixed_rotate_scale_simd128(float scale, float angle);
void float_rotate_scale_simd128(float scale, float angle);
void mathematical_rotate_scale_simd128(float scale, float angle);
void fixed_rotate_scale_avx512(float scale, float angle);
void float_rotate_scale_avx512(float scale, float angle);
void mathematical_rotate_scale_avx512(float scale, float angle);
