// A palette picture as the tests build it: the pixels and colour table that
// go into an 8-bit BMP, before any file layout is applied.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;            // width * height indices, top row first
    std::array<uint8_t, 1024> bgr0_palette; // 256 entries of blue, green, red, reserved, as in the file
};

// A width x height picture of one index (0 x h and w x 0 give no pixels).
// Its table tells entries apart and has no all-zero entry: entry i is
// blue 255 - i, green i, red i ^ 128, reserved 0.
IndexedImage solid_image(int width, int height, uint8_t index);
