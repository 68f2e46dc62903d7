// The picture in colour symbols. Every cell is an upper half block (U+2580)
// in the top pixel's colour on the bottom pixel's, or a space in the
// background colour when both are the same; a cell counts as two square
// pixels, which most terminal fonts come close to. The picture takes the
// largest whole multiple of its shape that the terminal has room for, so on
// a terminal of 320 x 100 cells or more with square pixels every cell holds
// exactly two pixels of the frame; on a smaller terminal each pixel of the
// picture is the average of the frame's pixels it covers.
//
// What the terminal shows is kept cell by cell, and a frame sends only the
// cells that changed, in as few bytes as the terminal's state allows: each
// cell drawn the way that needs the fewest colour changes (the upper or the
// lower half block; a space or a full block where both halves are alike),
// the colours that change in one SGR, a colour of the 256-colour palette by
// its number where it is exactly one, and unchanged cells between changed
// ones written again where that costs fewer bytes than a cursor move.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host/frame_to_rgb.h"
#include "platform/host/overlay_tint.h"
#include "platform/host/terminal/terminal_picture.h"
#include "platform/host/picture_layout.h"

namespace {

constexpr uint32_t UNKNOWN = 0xFFFFFFFFu; // no colour the picture ever sets
constexpr char UPPER_HALF[] = "\xE2\x96\x80", LOWER_HALF[] = "\xE2\x96\x84", FULL_BLOCK[] = "\xE2\x96\x88";

// A frame's span of pixels, [from, to), for each of the picture's pixels.
struct Span {
    int from, to;
};

std::vector<Span> spans(int source, int length)
{
    std::vector<Span> out(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const int from = static_cast<int>(int64_t{i} * source / length);
        const int to = static_cast<int>(int64_t{i + 1} * source / length);
        out[static_cast<size_t>(i)] = {from, to > from ? to : from + 1};
    }
    return out;
}

// The 256-colour palette's entry nearest to rgb: the 6 x 6 x 6 cube from 16
// on, or the grey ramp from 232 on.
uint32_t palette_entry(uint32_t rgb)
{
    const int c[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                      static_cast<int>(rgb & 0xFF)};
    const auto level = [](int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; };
    const auto value = [](int l) { return l == 0 ? 0 : 55 + 40 * l; };
    int cube_error = 0, sum = 0, cube = 0;
    for (int k = 0; k < 3; ++k) {
        const int l = level(c[k]);
        const int d = c[k] - value(l);
        cube_error += d * d;
        cube = cube * 6 + l;
        sum += c[k];
    }
    const int grey_step = std::min(23, std::max(0, (sum / 3 - 3) / 10));
    const int grey = 8 + 10 * grey_step;
    int grey_error = 0;
    for (int k = 0; k < 3; ++k)
        grey_error += (c[k] - grey) * (c[k] - grey);
    return grey_error < cube_error ? static_cast<uint32_t>(232 + grey_step)
                                   : static_cast<uint32_t>(16 + cube);
}

// The 256-colour palette's number for rgb when it is exactly one of the
// cube's or the grey ramp's colours (which terminals leave as they are,
// unlike the first 16), else -1.
int exact_palette_entry(uint32_t rgb)
{
    const int c[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                      static_cast<int>(rgb & 0xFF)};
    int cube = 0;
    for (int v : c) {
        const int level = v == 0 ? 0 : (v - 55) / 40;
        if (level < 0 || level > 5 || (level == 0 ? 0 : 55 + 40 * level) != v)
            cube = -1;
        if (cube >= 0)
            cube = cube * 6 + level;
    }
    if (cube >= 0)
        return 16 + cube;
    if (c[0] == c[1] && c[1] == c[2] && c[0] >= 8 && c[0] <= 238 && (c[0] - 8) % 10 == 0)
        return 232 + (c[0] - 8) / 10;
    return -1;
}

// The colours the terminal draws with; UNKNOWN where it is not known.
struct Pen {
    uint32_t fg = UNKNOWN, bg = UNKNOWN;
};

class CellPicture final : public TerminalPicture {
public:
    CellPicture(bool aspect, bool direct) : aspect_(aspect), direct_(direct) {}

    void fit(const TerminalSize &size, int shrink) override
    {
        const Size room{size.cols, 2 * size.rows};
        Rect area = picture_area(aspect_, {room.w / shrink, room.h / shrink});
        area.x = (room.w - area.w) / 2;
        area.h &= ~1; // whole cells
        area.y = (room.h - area.h) / 2 & ~1;
        left_ = area.x;
        top_ = area.y / 2;
        width_ = area.w;
        rows_ = area.h / 2;
        screen_cols_ = size.cols;
        columns_ = spans(vga::FRAME_WIDTH, width_);
        lines_ = spans(vga::FRAME_HEIGHT, area.h);
        shown_.assign(static_cast<size_t>(width_) * rows_ * 2, UNKNOWN);
        wanted_.assign(shown_.size(), UNKNOWN);
        clear_ = true;
    }

    void draw(const ScreenCopy &frame, std::string &out) override;

private:
    uint32_t pixel(const ScreenCopy &frame, const uint32_t colours[256], int x, int y) const;
    void append_colour(bool foreground, uint32_t colour, std::string &out) const;
    void append_cell(uint32_t top, uint32_t bottom, Pen &pen, std::string &out) const;
    void append_move(int col, int row, std::string &out) const;
    void draw_row(int row, std::string &out);

    const bool aspect_, direct_;
    int left_ = 0, top_ = 0, width_ = 0, rows_ = 0, screen_cols_ = 0;
    std::vector<Span> columns_, lines_;
    std::vector<uint32_t> shown_;  // top and bottom colour of every cell, row by row
    std::vector<uint32_t> wanted_; // the same for the frame being drawn
    bool clear_ = true;
    // The terminal's state while a frame is written.
    int cursor_col_ = -1, cursor_row_ = -1;
    Pen pen_;
    std::string way_[2]; // a cell's ways of being drawn, the gap's, while they are weighed
};

// The colour of the picture's pixel (x, y): the average of the frame's
// pixels under it, or the one pixel itself.
uint32_t CellPicture::pixel(const ScreenCopy &frame, const uint32_t colours[256], int x, int y) const
{
    const Span &across = columns_[static_cast<size_t>(x)];
    const Span &down = lines_[static_cast<size_t>(y)];
    uint32_t rgb;
    if (across.to - across.from == 1 && down.to - down.from == 1) {
        rgb = shown_colour(frame, colours, down.from * vga::FRAME_WIDTH + across.from) & 0xFFFFFF;
    } else {
        uint32_t sum[3] = {0, 0, 0};
        for (int v = down.from; v < down.to; ++v)
            for (int u = across.from; u < across.to; ++u) {
                const uint32_t c = shown_colour(frame, colours, v * vga::FRAME_WIDTH + u);
                sum[0] += c >> 16 & 0xFF;
                sum[1] += c >> 8 & 0xFF;
                sum[2] += c & 0xFF;
            }
        const uint32_t n = static_cast<uint32_t>((down.to - down.from) * (across.to - across.from));
        rgb = (sum[0] + n / 2) / n << 16 | (sum[1] + n / 2) / n << 8 | (sum[2] + n / 2) / n;
    }
    return direct_ ? rgb : palette_entry(rgb);
}

// A colour's parameters in an SGR: 38 or 48, then 2;r;g;b, or 5;n for the
// palette's.
void CellPicture::append_colour(bool foreground, uint32_t colour, std::string &out) const
{
    out += foreground ? "38;" : "48;";
    const int entry = direct_ ? exact_palette_entry(colour) : static_cast<int>(colour);
    if (entry >= 0) {
        out += "5;";
        append_number(out, entry);
        return;
    }
    out += "2;";
    append_number(out, static_cast<int>(colour >> 16));
    out += ';';
    append_number(out, static_cast<int>(colour >> 8 & 0xFF));
    out += ';';
    append_number(out, static_cast<int>(colour & 0xFF));
}

// The cell of top and bottom colour, drawn from pen the way that takes the
// fewest bytes, its colour changes in one SGR; pen is then the terminal's.
void CellPicture::append_cell(uint32_t top, uint32_t bottom, Pen &pen, std::string &out) const
{
    struct Way {
        const char *symbol;
        uint32_t fg, bg; // UNKNOWN: either does
    };
    const Way ways[2] = {top == bottom ? Way{" ", UNKNOWN, top} : Way{UPPER_HALF, top, bottom},
                         top == bottom ? Way{FULL_BLOCK, top, UNKNOWN} : Way{LOWER_HALF, bottom, top}};
    std::string best;
    size_t chosen = 0;
    for (size_t k = 0; k < 2; ++k) {
        std::string sgr;
        const Way &w = ways[k];
        const bool fg = w.fg != UNKNOWN && w.fg != pen.fg, bg = w.bg != UNKNOWN && w.bg != pen.bg;
        if (fg || bg) {
            sgr = "\033[";
            if (fg)
                append_colour(true, w.fg, sgr);
            if (fg && bg)
                sgr += ';';
            if (bg)
                append_colour(false, w.bg, sgr);
            sgr += 'm';
        }
        sgr += w.symbol;
        if (k == 0 || sgr.size() < best.size()) {
            best.swap(sgr);
            chosen = k;
        }
    }
    out += best;
    if (ways[chosen].fg != UNKNOWN)
        pen.fg = ways[chosen].fg;
    if (ways[chosen].bg != UNKNOWN)
        pen.bg = ways[chosen].bg;
}

// From the cursor to (col, row): forward on its row, or to the place.
void CellPicture::append_move(int col, int row, std::string &out) const
{
    if (row == cursor_row_ && col > cursor_col_ && cursor_col_ >= 0) {
        out += "\033[";
        append_number(out, col - cursor_col_);
        out += 'C';
    } else {
        append_cursor_to(out, col, row);
    }
}

// The cells of a row that changed. Unchanged cells between the cursor and
// the next changed one are written again when they and that cell cost
// fewer bytes than a move and that cell.
void CellPicture::draw_row(int row, std::string &out)
{
    const size_t first = static_cast<size_t>(row) * width_ * 2;
    for (int x = 0; x < width_; ++x) {
        const uint32_t *want = &wanted_[first + 2 * static_cast<size_t>(x)];
        uint32_t *cell = &shown_[first + 2 * static_cast<size_t>(x)];
        if (cell[0] == want[0] && cell[1] == want[1])
            continue;
        const int col = left_ + x;
        if (row + top_ != cursor_row_ || col != cursor_col_) {
            std::string &moved = way_[0], &written = way_[1];
            moved.clear();
            written.clear();
            append_move(col, row + top_, moved);
            Pen pen = pen_;
            append_cell(want[0], want[1], pen, moved);
            Pen through = pen_;
            const int gap = cursor_row_ == row + top_ && cursor_col_ < col && cursor_col_ >= left_
                                ? col - cursor_col_
                                : 0;
            // A gap cell costs a byte at least: one longer than the move never pays.
            if (gap > 0 && static_cast<size_t>(gap) < moved.size()) {
                for (int g = cursor_col_ - left_; g <= x; ++g) {
                    const uint32_t *c = &wanted_[first + 2 * static_cast<size_t>(g)];
                    append_cell(c[0], c[1], through, written);
                }
            }
            if (!written.empty() && written.size() <= moved.size()) {
                out += written;
                pen_ = through;
            } else {
                out += moved;
                pen_ = pen;
            }
        } else {
            append_cell(want[0], want[1], pen_, out);
        }
        cell[0] = want[0];
        cell[1] = want[1];
        cursor_col_ = col + 1;
        cursor_row_ = row + top_;
        // At the last column the cursor waits for the next character to wrap.
        if (cursor_col_ >= screen_cols_)
            cursor_col_ = cursor_row_ = -1;
    }
}

void CellPicture::draw(const ScreenCopy &frame, std::string &out)
{
    uint32_t colours[256];
    index_colours(frame.dac, frame.mask, colours);
    if (clear_) {
        out += "\033[0m\033[2J"; // the bars beside the picture in the terminal's own background
        clear_ = false;
    }
    cursor_col_ = cursor_row_ = -1;
    pen_ = Pen{};
    for (int row = 0; row < rows_; ++row) {
        for (int x = 0; x < width_; ++x) {
            uint32_t *want = &wanted_[(static_cast<size_t>(row) * width_ + x) * 2];
            want[0] = pixel(frame, colours, x, 2 * row);
            want[1] = pixel(frame, colours, x, 2 * row + 1);
        }
        draw_row(row, out);
    }
}

} // namespace

std::unique_ptr<TerminalPicture> make_cell_picture(bool aspect, bool direct_colour)
{
    return std::make_unique<CellPicture>(aspect, direct_colour);
}
