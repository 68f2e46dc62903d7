// What the VGA card sends to the monitor: each frame-buffer index through the
// pixel mask and the DAC, widened to 8 bits (vga::widen).
#pragma once
#include <cstdint>

// Writes the 320 x 200 frame as 0xAARRGGBB pixels (alpha 255), rows pitch
// bytes apart.
void frame_to_rgb(uint32_t *pixels, int pitch);
