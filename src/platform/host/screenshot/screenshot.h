// The screen as an indexed PNG: 320 x 200, colour type 3, pixel values the
// frame buffer's palette indices, the palette the DAC's entries widened to
// 8 bits (vga::widen). A screenshot's path follows the rules of every file
// written by path (path_output.h). A screenshot that cannot be written is
// said on stderr, and the program's normal end then has status 2.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/vga.h"

// The file of frame (64000 indices) with dac's colours.
std::vector<uint8_t> screenshot_png(const uint8_t *frame, const vga::Dac &dac);

// Writes frame (64000 indices) with dac's colours to path, replacing the file
// there, but never the picture the program is showing; false when it could
// not.
bool save_screenshot(const char *path, const uint8_t *frame, const vga::Dac &dac);

// Says on stderr that the file the user asked for is not there, and why;
// the normal end then has status 2.
void report_screenshot_failure(const std::string &message);
