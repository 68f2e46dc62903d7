// The walk every post-filter makes over the inside of the view window (rows
// 1 to 198, columns 61 to 258), row by row, left to right, in place: pixels
// already visited hold their new values when later steps read them.
#pragma once
#include "common/buffers.h"

// Offsets of the eight neighbours from the centre pixel.
constexpr int UP_LEFT = -SCREEN_WIDTH - 1;
constexpr int UP = -SCREEN_WIDTH;
constexpr int UP_RIGHT = -SCREEN_WIDTH + 1;
constexpr int LEFT = -1;
constexpr int RIGHT = 1;
constexpr int DOWN_LEFT = SCREEN_WIDTH - 1;
constexpr int DOWN = SCREEN_WIDTH;
constexpr int DOWN_RIGHT = SCREEN_WIDTH + 1;

constexpr int SCAN_START = SCREEN_WIDTH + VIEW_LEFT + 1; // row 1, column 61
constexpr int SCAN_PIXELS = VIEW_SIZE - 2;               // per row, and rows
constexpr int SCAN_ROW_SKIP = SCREEN_WIDTH - SCAN_PIXELS;

// One pass: step(p) is given the centre's address and reads everything it
// needs before it writes anything.
template <typename Step>
inline void filter_scan(Step step)
{
    unsigned char *p = composite + SCAN_START;
    for (int row = 0; row < SCAN_PIXELS; ++row, p += SCAN_ROW_SKIP)
        for (int column = 0; column < SCAN_PIXELS; ++column, ++p)
            step(p);
}

// The centre weighs one half, the four (or eight) neighbours share the rest;
// both divisions round down.
inline int bilinear_average(int sum4, int centre) { return ((sum4 >> 2) + centre) >> 1; }
inline int trilinear_average(int sum8, int centre) { return ((sum8 >> 3) + centre) >> 1; }
