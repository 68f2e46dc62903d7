// How a terminal display turns the card's frame into bytes for the terminal.
// Each kind of picture remembers what the terminal shows, so a frame costs
// only what changed since the last one.
#pragma once
#include <memory>
#include <string>

#include "platform/host/scanout.h"

struct TerminalSize {
    int cols, rows;     // in character cells
    int cell_w, cell_h; // one cell in pixels
};

// What a real terminal can have, whatever one reports (its size through
// the kernel, its cells in answer to CSI 16 t): up to 2000 x 1000 cells,
// cells up to 256 pixels a side, and pixels up to a 4K screen's 3840 x 2400
// in all, so that the picture and the time a frame takes stay bounded.
// Cells whose pixels would pass the screen are made smaller to fit it.
constexpr int MAX_COLS = 2000, MAX_ROWS = 1000, MAX_CELL = 256;
constexpr int MAX_PIXELS_W = 3840, MAX_PIXELS_H = 2400;
TerminalSize bounded(TerminalSize size);

class TerminalPicture {
public:
    virtual ~TerminalPicture() = default;
    // A terminal of this size, its screen to be drawn anew. The colour
    // symbols draw a picture of 1 / shrink the width and height in the
    // middle, for a slow link; the images take no notice of it.
    virtual void fit(const TerminalSize &size, int shrink) = 0;
    // Appends to out what brings the terminal's screen to frame; nothing
    // when the screen shows it already.
    virtual void draw(const ScreenCopy &frame, std::string &out) = 0;
};

// What the pictures share: numbers and cursor moves in escape sequences
// (col and row from 0), and where an image goes on the terminal.
void append_number(std::string &out, int n);
void append_cursor_to(std::string &out, int col, int row);

// Whether two copies of mode 13h show the same: pixels, DAC, mask and tint.
bool same_picture(const ScreenCopy &a, const ScreenCopy &b);

struct ImagePlace {
    int col, row;   // the cell of its top left corner
    int w, h;       // its size in pixels
    int cols, rows; // the cells it covers
};

// The largest whole multiple of the picture that fits the terminal's
// pixels, or the letterbox, starting at a cell, with the last spare_rows
// rows left free.
ImagePlace image_place(bool aspect, const TerminalSize &size, int spare_rows);

// Colour symbols: each cell an upper half block, one pixel wide and two
// tall, in 24-bit colour or, with direct_colour false, in the 256-colour
// palette's cube and grey ramp.
std::unique_ptr<TerminalPicture> make_cell_picture(bool aspect, bool direct_colour);

// Sixel images in the frame's own 256 colours, scaled to whole pixels
// here; a frame sends the rows of cells that changed.
std::unique_ptr<TerminalPicture> make_sixel_picture(bool aspect);

// Kitty graphics: the frame itself as an indexed PNG, which the terminal
// scales to the cells it covers; sent when anything in it changed.
std::unique_ptr<TerminalPicture> make_kitty_picture(bool aspect);
