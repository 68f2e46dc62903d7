// An 8-bit indexed PNG in memory, its picture data deflated (rows unfiltered:
// indices are no brightness a filter could predict).
#pragma once
#include <cstdint>
#include <vector>

// pixels: width x height indices, row by row; colours: 256 x (red, green, blue), 0..255.
std::vector<uint8_t> indexed_png(const uint8_t *pixels, int width, int height, const uint8_t (*colours)[3]);
