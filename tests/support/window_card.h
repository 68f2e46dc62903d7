// The card the window suites show, and the window's picture mapped back to
// it: every palette entry a different colour, so that what the screen shows
// at a frame pixel's middle names the palette index the frame holds there.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "indexed_image.h"
#include "png_reader.h"
#include "x_server.h"

// The card's texel at (row, col): a pattern that tells rows, columns and
// their direction apart.
uint8_t card_index(int row, int col);
// The card as a 256 x 256 picture: each palette entry with its two low bits
// set (the loader drops them), index 0 bright blue so that the picture's
// background never looks like the black around it.
IndexedImage window_card();
// What the monitor shows for index k: the 6-bit value with its top two bits
// repeated below.
std::array<uint8_t, 3> card_colour(int k);

struct Picture {
    int x, y, w, h; // where the 320 x 200 frame is on the screen
};

// The screen pixel that shows the middle of frame pixel (col, row): the
// window's smoothing blends only where two frame pixels meet.
const uint8_t *sample(const ScreenCapture &screen, const Picture &p, int col, int row);
// Whether a screen pixel shows want, give or take the last bit.
bool near(const uint8_t *rgb, const std::array<uint8_t, 3> &want);
// The 320 x 200 frame the screen shows in p, as the card's palette indices
// (with the card's colours as palette); none when a frame pixel shows a
// colour that is not the card's.
std::optional<PngImage> frame_shown(const ScreenCapture &screen, const Picture &p);
