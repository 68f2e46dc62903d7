// An 8-bit indexed PNG in memory. The picture data is stored uncompressed
// (deflate's stored blocks), which every PNG reader takes and which needs no
// compression library; a 320 x 200 screen comes to about 65 KB.
#pragma once
#include <cstdint>
#include <vector>

// pixels: width x height indices, row by row; colours: 256 x (red, green, blue), 0..255.
std::vector<uint8_t> indexed_png(const uint8_t *pixels, int width, int height, const uint8_t (*colours)[3]);
