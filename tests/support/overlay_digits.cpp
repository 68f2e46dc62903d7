/*
 * Reads the frame-rate number off a screenshot by comparing each cell, pixel by pixel, with
 * hand-drawn glyphs. overlay_cells tries the blank and the ten digits through cell_shows, which
 * gets the expected ink from digit_ink.
 */
#include "overlay_digits.h"

namespace {

// The ten digits side by side, one pixel row per line: '#' ink, '.' background.
// clang-format off
const char *const DIGIT_ROWS[8] = {
    "..#####. .....##. ...####. ..#####. ....##.. .####### ..#####. ..###### ..#####. ..#####.",
    ".#.....# ......#. ..#....# .#.....# ...#.#.. .#...... .#...... .#.....# .#.....# .#.....#",
    ".#.....# ......#. .......# .......# ..#..#.. .#...... .#...... ......#. .#.....# .#.....#",
    ".#.....# ......#. ....###. ...####. .######. .######. .######. .....#.. ..#####. ..######",
    ".#.....# ......#. ...#.... .......# .....#.. .......# .#.....# ....#... .#.....# .......#",
    ".#.....# ......#. ..#....# .#.....# .....#.. .#.....# .#.....# ....#... .#.....# ......#.",
    "..#####. .....### ..#####. ..#####. ....###. ..#####. ..#####. ....#... ..#####. ..####..",
    "........ ........ ........ ........ ........ ........ ........ ........ ........ ........",
};
// clang-format on

constexpr int INK = 255;

// Whether number cell `cell` of the screenshot shows `digit`, or is blank
// for digit -1.
bool cell_shows(const PngImage &shot, int cell, int digit)
{
    // Cells are 8 columns wide in rows of 320 pixels, so cell 2 at row 3 starts at index 976.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (shot.pixels[r * 320 + 8 * cell + c] != (digit >= 0 && digit_ink(digit, r, c) ? INK : 0))
                return false;
    return true;
}

} // namespace

// Each glyph takes 9 characters of a row, 8 columns and a space, so digit 3 starts at character
// 27.
bool digit_ink(int digit, int row, int col) { return DIGIT_ROWS[row][9 * digit + col] == '#'; }

std::string overlay_cells(const PngImage &shot)
{
    std::string cells;
    for (int cell = 0; cell < 6; ++cell) {
        // No two glyphs are alike and none is blank, so at most one of the comparisons succeeds.
        char seen = cell_shows(shot, cell, -1) ? ' ' : '?';
        for (int d = 0; d < 10; ++d)
            if (cell_shows(shot, cell, d))
                seen = static_cast<char>('0' + d);
        cells += seen;
    }
    return cells;
}
