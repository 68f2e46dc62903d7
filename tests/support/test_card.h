// quilven's own test card: a 256 x 256 palette picture made of the patterns
// that show aliasing when the image is turned and scaled.
//
//   top left      zone plate: grey rings cos(pi r^2 / 128) around (64, 64),
//                 out to r = 63, where they reach one cycle per 2 pixels
//   top right     fan of 31 one-pixel white lines on black, 3 degrees apart,
//                 from (136, 120)
//   bottom left   one-pixel rings of radius 4, 8, ... 60 around (64, 192)
//   bottom right  boxes of vertical, horizontal and diagonal lines 2, 2 and
//                 3 pixels apart; the text "QUILVEN", "TEST CARD",
//                 "0123456789" in a 5 x 7 font; checkerboards of 1, 2, 4 and
//                 8-pixel squares; a hue gradient
//   everywhere    a grid every 16 pixels underneath, one-pixel white lines
//                 through row 128 and column 128 (the turning centre), and a
//                 one-pixel red frame on the outermost rows and columns
#pragma once
#include <cstdint>

#include "indexed_image.h"

// The card's palette.
enum TestCardColour : uint8_t {
    CARD_BLACK,
    CARD_WHITE,
    CARD_RED,
    CARD_GREEN,
    CARD_BLUE,
    CARD_YELLOW,
    CARD_CYAN,
    CARD_MAGENTA,
    CARD_BACKGROUND, // dark blue under the grid
    CARD_GRID,       // grey grid lines
};
constexpr int CARD_HUE_FIRST = 10; // 118 fully saturated hues, red round to just short of red
constexpr int CARD_HUE_COUNT = 118;
constexpr int CARD_GREY_FIRST = 128; // 128 greys, 0 to 255 evenly
constexpr int CARD_GREY_COUNT = 128;

IndexedImage make_test_card();
