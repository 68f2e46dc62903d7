#include "display/fps_overlay.h"

#include <cstdio>
#include <cstring>

#include "common/buffers.h"

namespace {

constexpr unsigned char INK = 255;
constexpr unsigned char BACKGROUND = 0;
constexpr int GLYPH_SIZE = 8;
constexpr int LABEL_WIDTH = 24;
constexpr int LABEL_TOP = 8;
constexpr int MAX_DIGITS = 6;

unsigned char pixel(unsigned char art) { return art == '#' ? INK : BACKGROUND; }

} // namespace

void setup_fps()
{
    for (unsigned char &byte : charset)
        byte = pixel(byte);
    for (int r = 0; r < GLYPH_SIZE; ++r)
        for (int c = 0; c < LABEL_WIDTH; ++c)
            composite[(LABEL_TOP + r) * SCREEN_WIDTH + c] = pixel(fpsset[r * LABEL_WIDTH + c]);
}

// The cells behind the last digit are cleared up to the sixth, so nothing of
// a longer earlier number stays.
void print_fps(int32_t n)
{
    char text[12]; // any 32-bit value and the terminating zero
    std::snprintf(text, sizeof text, "%d", n);
    int column = 0;
    for (int i = 0; i < MAX_DIGITS && text[i] != '\0'; ++i) {
        const unsigned char *glyph = &charset[GLYPH_SIZE * GLYPH_SIZE * (text[i] - '0')];
        for (int r = 0; r < GLYPH_SIZE; ++r)
            std::memcpy(composite + r * SCREEN_WIDTH + column, glyph + r * GLYPH_SIZE, GLYPH_SIZE);
        column += GLYPH_SIZE;
    }
    for (int r = 0; r < GLYPH_SIZE; ++r)
        std::memset(composite + r * SCREEN_WIDTH + column, BACKGROUND, MAX_DIGITS * GLYPH_SIZE - column);
}
