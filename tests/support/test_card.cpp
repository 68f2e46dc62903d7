/*
 * Paints a fixed 256 x 256 palette picture in memory. make_test_card sizes the pixels and fills
 * the palette, then hands one Card to the pattern painters, which reach the image through
 * Card::set and store palette indices, not colours. Later painting covers earlier, so the order
 * matters: grid first, then the four quadrants, then the white centre lines, and the red frame
 * last.
 */
#include "test_card.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int SIZE = 256;

// Each row is five bits, top row first: the L is six rows of 0x10, its left stem, above 0x1F, its
// full foot.
struct Glyph {
    char c;
    uint8_t rows[7]; // bit 4 is the leftmost column
};

// Only the characters the card writes.
constexpr Glyph FONT[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}}, {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}}, {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}}, {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

struct Card {
    IndexedImage image;

    // Shapes may run over the edge: pixels outside the picture are dropped here, so the other
    // drawing methods need no bounds checks of their own.
    void set(int x, int y, uint8_t colour)
    {
        if (x >= 0 && x < SIZE && y >= 0 && y < SIZE)
            image.pixels[static_cast<size_t>(y) * SIZE + x] = colour;
    }

    void fill(int x0, int y0, int x1, int y1, uint8_t colour) // x1, y1 excluded
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                set(x, y, colour);
    }

    void line(int x0, int y0, int x1, int y1, uint8_t colour) // Bresenham, both ends drawn
    {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        // err weighs both axes at once, dy being negative. From (0, 0) to (3, 1) it starts at 3 -
        // 1 = 2, and the pixels drawn are (0, 0), (1, 0), (2, 1) and (3, 1).
        for (int err = dx + dy;;) {
            set(x0, y0, colour);
            if (x0 == x1 && y0 == y1)
                return;
            // Taken once, before either step changes err, so that both tests see the same value
            // and a diagonal move can step x and y together.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // The pixels whose centre lies within half a pixel of the circle.
    void ring(int cx, int cy, int r, uint8_t colour)
    {
        for (int y = cy - r - 1; y <= cy + r + 1; ++y)
            for (int x = cx - r - 1; x <= cx + r + 1; ++x) {
                // Four times the squared distance keeps the half-pixel limits in whole numbers.
                // For r = 4 the range is 49 up to but not including 81: offset (4, 2) gives 80 and
                // is drawn, (4, 3) gives 100 and is not.
                const int d2 = 4 * ((x - cx) * (x - cx) + (y - cy) * (y - cy));
                if (d2 >= (2 * r - 1) * (2 * r - 1) && d2 < (2 * r + 1) * (2 * r + 1))
                    set(x, y, colour);
            }
    }

    void text(int x, int y, const char *s, int scale, uint8_t colour)
    {
        // Five columns and a blank one make the advance of 6. A character without a glyph, such as
        // the space in "TEST CARD", draws nothing but still moves on.
        for (; *s; ++s, x += 6 * scale)
            for (const Glyph &g : FONT)
                if (g.c == *s)
                    for (int row = 0; row < 7; ++row)
                        for (int col = 0; col < 5; ++col)
                            if (g.rows[row] & (0x10 >> col))
                                fill(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                     y + (row + 1) * scale, colour);
    }
};

void set_colour(IndexedImage &image, int index, int red, int green, int blue)
{
    image.bgr0_palette[4 * index] = static_cast<uint8_t>(blue);
    image.bgr0_palette[4 * index + 1] = static_cast<uint8_t>(green);
    image.bgr0_palette[4 * index + 2] = static_cast<uint8_t>(red);
    image.bgr0_palette[4 * index + 3] = 0;
}

void fill_palette(IndexedImage &image)
{
    // In the order of TestCardColour, one row for each index below CARD_HUE_FIRST; a new colour
    // needs a row here and moves the hue range.
    const int named[][3] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},   {0, 255, 0}, {0, 0, 255},
                            {255, 255, 0}, {0, 255, 255},   {255, 0, 255}, {0, 0, 96},  {160, 160, 160}};
    for (int i = 0; i < CARD_HUE_FIRST; ++i)
        set_colour(image, i, named[i][0], named[i][1], named[i][2]);
    // Six ramps of 255 steps between the primaries and secondaries.
    for (int k = 0; k < CARD_HUE_COUNT; ++k) {
        // t runs from 0 to 1517, so t / 255 stays within the six ramps. For k = 20, t is 259 and f
        // is 4, which picks the second ramp and gives (251, 255, 0).
        const int t = k * 6 * 255 / CARD_HUE_COUNT, f = t % 255;
        const int rgb[6][3] = {{255, f, 0},       {255 - f, 255, 0}, {0, 255, f},
                               {0, 255 - f, 255}, {f, 0, 255},       {255, 0, 255 - f}};
        const int *c = rgb[t / 255];
        set_colour(image, CARD_HUE_FIRST + k, c[0], c[1], c[2]);
    }
    for (int g = 0; g < CARD_GREY_COUNT; ++g) {
        // Dividing by the count less one makes the last grey exactly 255.
        const int level = g * 255 / (CARD_GREY_COUNT - 1);
        set_colour(image, CARD_GREY_FIRST + g, level, level, level);
    }
}

void zone_plate(Card &card)
{
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int r2 = (x - 64) * (x - 64) + (y - 64) * (y - 64);
            // Outside the disc the pixels are left alone, so the grid shows in the corners.
            if (r2 >= 64 * 64)
                continue;
            // The centre has brightness 1, index 255; at r2 = 128 the cosine is -1, which gives
            // index 128, black.
            const double brightness = 0.5 + 0.5 * std::cos(std::numbers::pi * r2 / 128.0);
            card.set(x, y,
                     static_cast<uint8_t>(CARD_GREY_FIRST + std::lround(brightness * (CARD_GREY_COUNT - 1))));
        }
}

void line_fan(Card &card)
{
    card.fill(128, 0, 256, 128, CARD_BLACK);
    for (int degrees = 0; degrees <= 90; degrees += 3) {
        const double a = degrees * std::numbers::pi / 180.0;
        // y grows downwards, so the sine is subtracted: the fan opens from (248, 120) at 0 degrees
        // up to (136, 8) at 90.
        card.line(136, 120, 136 + static_cast<int>(std::lround(112 * std::cos(a))),
                  120 - static_cast<int>(std::lround(112 * std::sin(a))), CARD_WHITE);
    }
}

void rings(Card &card)
{
    const uint8_t colours[] = {CARD_RED,  CARD_YELLOW,  CARD_GREEN, CARD_CYAN,
                               CARD_BLUE, CARD_MAGENTA, CARD_WHITE};
    // The seven colours repeat, so radius 32 is red again like radius 4.
    for (int r = 4, i = 0; r <= 60; r += 4, ++i)
        card.ring(64, 192, r, colours[i % 7]);
    card.set(64, 192, CARD_WHITE);
}

void fine_detail(Card &card)
{
    card.fill(128, 128, 256, 240, CARD_BLACK);
    for (int y = 132; y < 172; ++y)
        for (int x = 0; x < 40; ++x) {
            if (x % 2 == 0)
                card.set(130 + x, y, CARD_WHITE);
            if (y % 2 == 0)
                card.set(172 + x, y, CARD_WHITE);
            if ((x + y) % 3 == 0)
                card.set(214 + x, y, CARD_WHITE);
        }
    // Seven letters at scale 2 span 7 * 12 - 2 = 82 pixels, columns 151 to 232, centred in the
    // quadrant.
    card.text(151, 180, "QUILVEN", 2, CARD_YELLOW);
    card.text(165, 199, "TEST CARD", 1, CARD_WHITE);
    card.text(162, 211, "0123456789", 1, CARD_WHITE);
    for (int block = 0; block < 4; ++block) {
        const int square = 1 << block;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                card.set(128 + 32 * block + x, 224 + y,
                         (x / square + y / square) % 2 ? CARD_BLACK : CARD_WHITE);
    }
    // 128 columns share 118 hues, so some neighbours are equal; the last column gets hue 117,
    // index 127, just below the greys.
    for (int x = 128; x < 256; ++x)
        for (int y = 240; y < 256; ++y)
            card.set(x, y, static_cast<uint8_t>(CARD_HUE_FIRST + (x - 128) * CARD_HUE_COUNT / 128));
}

} // namespace

IndexedImage make_test_card()
{
    Card card;
    card.image.width = SIZE;
    card.image.height = SIZE;
    // Must come before any drawing, since Card::set checks against SIZE and not against the
    // vector's length.
    card.image.pixels.assign(SIZE * SIZE, CARD_BACKGROUND);
    fill_palette(card.image);

    for (int i = 0; i < SIZE; i += 16) {
        card.fill(i, 0, i + 1, SIZE, CARD_GRID);
        card.fill(0, i, SIZE, i + 1, CARD_GRID);
    }
    zone_plate(card);
    line_fan(card);
    rings(card);
    fine_detail(card);

    // Drawn after the quadrants, whose black boxes begin on row or column 128 and would cover
    // these lines.
    card.fill(128, 0, 129, SIZE, CARD_WHITE);
    card.fill(0, 128, SIZE, 129, CARD_WHITE);
    for (int i = 0; i < SIZE; ++i) {
        card.set(i, 0, CARD_RED);
        card.set(i, SIZE - 1, CARD_RED);
        card.set(0, i, CARD_RED);
        card.set(SIZE - 1, i, CARD_RED);
    }
    return card.image;
}
