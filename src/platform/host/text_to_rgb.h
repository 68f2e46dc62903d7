// What the VGA card sends to the monitor in text mode: each cell's glyph in
// light grey on black, as mode 03h shows the console's attribute 07h.
#pragma once
#include <cstdint>

#include "platform/host/console_font.h"
#include "platform/machine/vga.h"

constexpr int TEXT_WIDTH = vga::TEXT_COLUMNS * ConsoleFont::WIDTH; // 640
constexpr int TEXT_HEIGHT = vga::TEXT_ROWS * ConsoleFont::HEIGHT;  // 400
constexpr uint32_t TEXT_INK = 0xFFAAAAAAu;
constexpr uint32_t TEXT_PAPER = 0xFF000000u;

// Writes the 640 x 400 screen as 0xAARRGGBB pixels, rows pitch bytes apart.
void text_to_rgb(const vga::TextScreen &text, const ConsoleFont &font, uint32_t *pixels, int pitch);
