/*
 * Builds a 256 x 256 card whose palette gives each index its own colour, and turns a screen
 * capture of it back into palette indices. The three 6-bit channel formulas serve both directions:
 * window_card packs them into the picture's table, card_colour widens them to screen values, and
 * frame_shown inverts red and green, then has near check all three channels.
 */
#include "window_card.h"

#include <cstdlib>

namespace {

int red6(int k) { return k & 63; }
int green6(int k) { return (k >> 6) * 20 + 3; }
int blue6(int k) { return 63 - (k & 63); }

} // namespace

uint8_t card_index(int row, int col) { return static_cast<uint8_t>(row * 5 + col * 3 + row / 16 * 17); }

IndexedImage window_card()
{
    IndexedImage image;
    image.width = image.height = 256;
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            image.pixels.push_back(card_index(r, c));
    for (int k = 0; k < 256; ++k) {
        image.bgr0_palette[4 * k] = static_cast<uint8_t>(blue6(k) << 2 | 2);
        image.bgr0_palette[4 * k + 1] = static_cast<uint8_t>(green6(k) << 2 | 1);
        image.bgr0_palette[4 * k + 2] = static_cast<uint8_t>(red6(k) << 2 | 3);
        image.bgr0_palette[4 * k + 3] = 0;
    }
    return image;
}

std::array<uint8_t, 3> card_colour(int k)
{
    // 63 becomes 252 + 3 = 255 and 23 becomes 92 + 1 = 93, so 0 to 63 spreads over 0 to 255.
    const auto eight = [](int v) { return static_cast<uint8_t>(v * 4 + v / 16); };
    return {eight(red6(k)), eight(green6(k)), eight(blue6(k))};
}

const uint8_t *sample(const ScreenCapture &screen, const Picture &p, int col, int row)
{
    return screen.at(p.x + (2 * col + 1) * p.w / 640, p.y + (2 * row + 1) * p.h / 400);
}

bool near(const uint8_t *rgb, const std::array<uint8_t, 3> &want)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(rgb[i] - want[i]) > 1)
            return false;
    return true;
}

// Red tells the 64 entries of a green band apart, green the four bands.
std::optional<PngImage> frame_shown(const ScreenCapture &screen, const Picture &p)
{
    PngImage frame;
    frame.width = 320;
    frame.height = 200;
    frame.bit_depth = 8;
    for (int k = 0; k < 256; ++k)
        frame.palette.push_back(card_colour(k));
    for (int row = 0; row < 200; ++row)
        for (int col = 0; col < 320; ++col) {
            const uint8_t *rgb = sample(screen, p, col, row);
            // Rounding to 6 bits first absorbs a value that is one off: green 92 and 93 both give
            // 23, so band 1, and with red 24 giving 6, k is 70.
            const int band = ((rgb[1] * 63 + 127) / 255 - 3) / 20;
            const int k = (rgb[0] * 63 + 127) / 255 + 64 * band;
            if (band < 0 || band > 3 || !near(rgb, card_colour(k)))
                return std::nullopt;
            frame.pixels.push_back(static_cast<uint8_t>(k));
        }
    return frame;
}
