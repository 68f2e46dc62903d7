// The text screen's font: a PSF 1 console font of 8 x 16 glyphs with a
// Unicode table, as Linux consoles load them. The one built in is
// Lat15-VGA16 of Debian's console-setup, turned into bytes at build time
// (cmake/embed_font.cmake).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

class ConsoleFont {
public:
    static constexpr int WIDTH = 8;
    static constexpr int HEIGHT = 16;
    using Glyph = std::array<uint8_t, HEIGHT>; // one byte a row, top row first, leftmost pixel the top bit

    // Reads a PSF 1 font of 8 x 16 glyphs with a Unicode table; false, and
    // every glyph blank, when psf is not one.
    bool load(const uint8_t *psf, size_t size);

    // The glyph the screen shows for a byte in a cell: the character of that
    // code for printable ASCII, the font's replacement glyph (U+FFFD, else '?')
    // for every other byte, blank where the font has neither.
    const Glyph &glyph(unsigned char byte) const { return glyphs_[byte]; }

private:
    std::array<Glyph, 256> glyphs_{};
};

const ConsoleFont &console_font(); // the built-in font
