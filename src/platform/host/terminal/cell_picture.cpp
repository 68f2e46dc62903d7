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
// cells that changed: a cursor move where a run of changed cells begins,
// colours only where they differ from the last ones set.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/host/frame_to_rgb.h"
#include "platform/host/terminal/terminal_picture.h"
#include "platform/host/picture_layout.h"

namespace {

constexpr uint32_t UNKNOWN = 0xFFFFFFFFu; // no colour the picture ever sets
constexpr char UPPER_HALF[] = "\xE2\x96\x80";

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
        clear_ = true;
    }

    void draw(const ScreenCopy &frame, std::string &out) override;

private:
    uint32_t pixel(const ScreenCopy &frame, const uint32_t colours[256], int x, int y) const;
    void move_to(int col, int row, std::string &out);
    void set_colour(bool foreground, uint32_t colour, std::string &out);

    const bool aspect_, direct_;
    int left_ = 0, top_ = 0, width_ = 0, rows_ = 0, screen_cols_ = 0;
    std::vector<Span> columns_, lines_;
    std::vector<uint32_t> shown_; // top and bottom colour of every cell, row by row
    bool clear_ = true;
    // The terminal's state while a frame is written.
    int cursor_col_ = -1, cursor_row_ = -1;
    uint32_t fg_ = UNKNOWN, bg_ = UNKNOWN;
};

// The colour of the picture's pixel (x, y): the average of the frame's
// pixels under it, or the one pixel itself.
uint32_t CellPicture::pixel(const ScreenCopy &frame, const uint32_t colours[256], int x, int y) const
{
    const Span &across = columns_[static_cast<size_t>(x)];
    const Span &down = lines_[static_cast<size_t>(y)];
    uint32_t rgb;
    if (across.to - across.from == 1 && down.to - down.from == 1) {
        rgb = colours[frame.frame[down.from * vga::FRAME_WIDTH + across.from]] & 0xFFFFFF;
    } else {
        uint32_t sum[3] = {0, 0, 0};
        for (int v = down.from; v < down.to; ++v)
            for (int u = across.from; u < across.to; ++u) {
                const uint32_t c = colours[frame.frame[v * vga::FRAME_WIDTH + u]];
                sum[0] += c >> 16 & 0xFF;
                sum[1] += c >> 8 & 0xFF;
                sum[2] += c & 0xFF;
            }
        const uint32_t n = static_cast<uint32_t>((down.to - down.from) * (across.to - across.from));
        rgb = (sum[0] + n / 2) / n << 16 | (sum[1] + n / 2) / n << 8 | (sum[2] + n / 2) / n;
    }
    return direct_ ? rgb : palette_entry(rgb);
}

void CellPicture::move_to(int col, int row, std::string &out)
{
    if (row == cursor_row_ && col == cursor_col_)
        return;
    if (row == cursor_row_ && col > cursor_col_ && cursor_col_ >= 0) {
        out += "\033[";
        append_number(out, col - cursor_col_);
        out += 'C';
    } else {
        append_cursor_to(out, col, row);
    }
    cursor_col_ = col;
    cursor_row_ = row;
}

void CellPicture::set_colour(bool foreground, uint32_t colour, std::string &out)
{
    uint32_t &current = foreground ? fg_ : bg_;
    if (current == colour)
        return;
    current = colour;
    out += foreground ? "\033[38;" : "\033[48;";
    if (direct_) {
        out += "2;";
        append_number(out, static_cast<int>(colour >> 16));
        out += ';';
        append_number(out, static_cast<int>(colour >> 8 & 0xFF));
        out += ';';
        append_number(out, static_cast<int>(colour & 0xFF));
    } else {
        out += "5;";
        append_number(out, static_cast<int>(colour));
    }
    out += 'm';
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
    fg_ = bg_ = UNKNOWN;
    for (int row = 0; row < rows_; ++row) {
        for (int x = 0; x < width_; ++x) {
            const uint32_t top = pixel(frame, colours, x, 2 * row);
            const uint32_t bottom = pixel(frame, colours, x, 2 * row + 1);
            uint32_t *cell = &shown_[(static_cast<size_t>(row) * width_ + x) * 2];
            if (cell[0] == top && cell[1] == bottom)
                continue;
            cell[0] = top;
            cell[1] = bottom;
            move_to(left_ + x, top_ + row, out);
            if (top == bottom) {
                set_colour(false, bottom, out);
                out += ' ';
            } else {
                set_colour(true, top, out);
                set_colour(false, bottom, out);
                out += UPPER_HALF;
            }
            // At the last column the cursor waits for the next character to wrap.
            ++cursor_col_;
            if (cursor_col_ >= screen_cols_)
                cursor_col_ = cursor_row_ = -1;
        }
    }
}

} // namespace

std::unique_ptr<TerminalPicture> make_cell_picture(bool aspect, bool direct_colour)
{
    return std::make_unique<CellPicture>(aspect, direct_colour);
}
