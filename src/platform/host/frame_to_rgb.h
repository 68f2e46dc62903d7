// What the VGA card sends to the monitor: each frame-buffer index through the
// pixel mask and the DAC, widened to 8 bits (vga::widen).
#pragma once
#include <cstdint>

#include "platform/machine/vga.h"

// The colour each frame-buffer index shows, as 0xAARRGGBB (alpha 255).
void index_colours(const vga::Dac &dac, uint8_t mask, uint32_t colours[256]);

// Writes the 320 x 200 frame as 0xAARRGGBB pixels (alpha 255), rows pitch
// bytes apart.
void frame_to_rgb(const uint8_t *frame, const vga::Dac &dac, uint8_t mask, uint32_t *pixels, int pitch);
