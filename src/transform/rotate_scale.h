// The three ways of drawing texture, turned by angle (radians) and scaled by
// scale (texels per pixel), into the 200 x 200 view window of composite.
#pragma once

void FixedRotateScale(float scale, float angle);        // 16.16 fixed point, incremental
void FloatRotateScale(float scale, float angle);        // single precision, incremental
void MathematicalRotateScale(float scale, float angle); // per-pixel evaluation
