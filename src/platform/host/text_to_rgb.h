// What the VGA card sends to the monitor in text mode: each cell's glyph in
// light grey on black, as mode 03h shows the console's attribute 07h. A
// display shows the rows that scrolled off since the last clear above the
// screen's 25, so that a page of text longer than the screen is whole: the
// picture grows by 16 pixel rows a kept row, in the same shape on the
// display, as a VGA fits 50 rows into the lines of 25.
#pragma once
#include <cstdint>

#include "platform/host/console_font.h"
#include "platform/machine/vga.h"

constexpr int TEXT_WIDTH = vga::TEXT_COLUMNS * ConsoleFont::WIDTH; // 640
constexpr uint32_t TEXT_INK = 0xFFAAAAAAu;
constexpr uint32_t TEXT_PAPER = 0xFF000000u;

// The picture's height: 400 for the screen alone, up to 800 with 25 rows kept.
inline int text_height(const vga::TextScreen &text)
{
    return (text.kept + vga::TEXT_ROWS) * ConsoleFont::HEIGHT;
}

// Writes the 640 x text_height picture as 0xAARRGGBB pixels, rows pitch
// bytes apart: the kept rows, then the screen.
void text_to_rgb(const vga::TextScreen &text, const ConsoleFont &font, uint32_t *pixels, int pitch);
