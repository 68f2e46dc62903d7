// Which texel each view-window pixel shows: texture row * 256 + column, or
// OUTSIDE where the position lies off the texture (the pixel is 0 there).
// The precision of a method is how far its map is from the exact one.
#pragma once
#include <array>
#include <cstdint>

#include "common/buffers.h"

constexpr int VIEW_PIXELS = VIEW_SIZE * VIEW_SIZE;
constexpr int32_t OUTSIDE = -1;

using TexelMap = std::array<int32_t, VIEW_PIXELS>; // row-major, window row 0 first
