// The frames-per-second overlay in the top-left corner of the frame: up to six
// digits in rows 0 to 7, the label FPS below them in rows 8 to 15.
#pragma once
#include <array>
#include <cstdint>

// Digit glyphs '0' to '9', 8 x 8 each, row by row: text art ('#' ink, ' '
// background) until setup_fps turns it into palette indices 255 and 0.
extern std::array<unsigned char, 640> charset;
// The label, 24 x 8, as text art; it stays so.
extern const std::array<unsigned char, 192> fpsset;

void setup_fps();          // once, before the first print_fps
void print_fps(int32_t n); // n >= 0: drawn into composite, shown by the next copy
