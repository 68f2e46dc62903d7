// The FPS overlay's digits as drawn out by hand, and reading them back from
// a screenshot of the program.
#pragma once
#include <string>

#include "png_reader.h"

// Whether pixel (row, col) of the 8 x 8 glyph of digit is ink.
bool digit_ink(int digit, int row, int col);

// The six number cells of the screenshot (rows 0 to 7, from column 0) as
// text: a digit, ' ' for a blank cell, '?' for anything else.
std::string overlay_cells(const PngImage &shot);
