// The bundled samples read apart from the loader, and the screen the
// program shows for a view, drawn from the reference methods
// (reference_views.h): the cleared frame, the two colour strips, and the
// view window. Texture and colours come from the sample file itself.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filter_frames.h"
#include "reference_views.h"

struct Sample {
    std::vector<uint8_t> texture; // 256 x 256, row 0 on top
    std::vector<uint8_t> palette; // 256 x (red, green, blue), 0..63
    std::vector<uint8_t> matrix;  // the slow blend table
};

// samples/name, a 256 x 256 8-bit BMP of the common layout; read once.
const Sample &sample(const std::string &name);

// The palette strip (rows 16 to 79) and the blend strip (rows 96 to 159, the
// table's row 0) in four bands of 8 columns, row i showing entries i,
// i + 64, i + 128, i + 192, on the cleared frame; then the view window as
// method draws it at scale and angle (none: the window as cleared).
Frame reference_screen(const Sample &s, Positions (*method)(float scale, float angle), float scale, float angle);

// The angle after `frames` frames at this spin: the loop's own advance,
// checked against hand-worked values in view_commands_test.
float advanced(float angle, float spin, int frames);

// The DAC's 6-bit colours as the screenshot widens them to 8 bits.
std::vector<std::array<uint8_t, 3>> screenshot_palette(const Sample &s);
