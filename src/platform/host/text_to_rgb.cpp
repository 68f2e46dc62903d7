/*
 * Draws a text screen as pixels, one pixel row at a time across all its cells.
 */
#include "platform/host/text_to_rgb.h"

void text_to_rgb(const vga::TextScreen &text, const ConsoleFont &font, uint32_t *pixels, int pitch)
{
    const int height = text_height(text);
    for (int y = 0; y < height; ++y) {
        // pitch counts bytes, so the row's start is found through a byte pointer.
        uint32_t *out = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + y * pitch);
        const int row = y / ConsoleFont::HEIGHT;
        // With 3 rows kept, row 2 is scrolled[2] and row 3 is cells[0].
        const char *cells = row < text.kept ? text.scrolled[row] : text.cells[row - text.kept];
        for (int column = 0; column < vga::TEXT_COLUMNS; ++column) {
            const uint8_t bits =
                font.glyph(static_cast<unsigned char>(cells[column]))[y % ConsoleFont::HEIGHT];
            for (int x = 0; x < ConsoleFont::WIDTH; ++x)
                *out++ = bits & (0x80 >> x) ? TEXT_INK : TEXT_PAPER;
        }
    }
}
