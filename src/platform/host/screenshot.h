// The screen as an indexed PNG: 320 x 200, colour type 3, pixel values the
// frame buffer's palette indices, the palette the DAC's entries widened to
// 8 bits (vga::widen).
#pragma once

// Writes the current screen; on failure says why on stderr and returns false.
bool save_screenshot(const char *path);
