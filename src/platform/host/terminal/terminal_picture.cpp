/*
 * Stateless helpers for the terminal pictures: they limit a terminal's size, append numbers and
 * cursor moves to a byte string, compare two screens and place an image on whole cells.
 */
#include "platform/host/terminal/terminal_picture.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/host/picture_layout.h"

TerminalSize bounded(TerminalSize size)
{
    size.cols = std::clamp(size.cols, 1, MAX_COLS);
    size.rows = std::clamp(size.rows, 1, MAX_ROWS);
    // Needs the clamped cols, which is never 0 here. With 2000 columns of 10 pixels, 3840 / 2000
    // gives cells 1 pixel wide.
    size.cell_w = std::clamp(std::min(size.cell_w, MAX_PIXELS_W / size.cols), 1, MAX_CELL);
    size.cell_h = std::clamp(std::min(size.cell_h, MAX_PIXELS_H / size.rows), 1, MAX_CELL);
    return size;
}

void append_number(std::string &out, int n)
{
    // Holds the longest int, the 11 characters of -2147483648, so to_chars cannot run out of room.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

void append_cursor_to(std::string &out, int col, int row)
{
    out += "\033[";
    append_number(out, row + 1);
    out += ';';
    append_number(out, col + 1);
    out += 'H';
}

bool same_picture(const ScreenCopy &a, const ScreenCopy &b)
{
    return a.frame == b.frame && a.mask == b.mask && std::memcmp(&a.dac, &b.dac, sizeof a.dac) == 0 &&
           a.overlay.tint == b.overlay.tint;
}

ImagePlace image_place(bool aspect, const TerminalSize &size, int spare_rows)
{
    const int rows = std::max(1, size.rows - spare_rows);
    const Rect area = picture_area(aspect, {size.cols * size.cell_w, rows * size.cell_h});
    // Rounds down to a cell, so the image can start up to a cell less one pixel before area.
    ImagePlace place{
        area.x / size.cell_w, area.y / size.cell_h, std::max(1, area.w), std::max(1, area.h), 0, 0};
    // Rounds to the nearest cell: at 10 pixels a cell, 324 pixels cover 32 columns and 325 cover
    // 33.
    place.cols = std::max(1, (area.w + size.cell_w / 2) / size.cell_w);
    place.rows = std::max(1, (area.h + size.cell_h / 2) / size.cell_h);
    return place;
}
