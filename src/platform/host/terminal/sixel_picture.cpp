// The picture as sixel images. The frame is scaled here to the pixels its
// place on the terminal covers, by repeating (or, on a small terminal,
// leaving out) whole pixels, so every pixel keeps one of the frame's 256
// colours and a sixel image can carry them all as its colour registers.
// The image starts at a cell; a frame sends, as images of their own, only
// the runs of cell rows whose pixels changed, and all of it when the
// colours changed. The terminal's last row stays free, so that an image
// never scrolls the screen. A tinted pixel (overlay_tint.h) is one of
// 256 more colours for each tint, registers from 256 on.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/host/frame_to_rgb.h"
#include "platform/host/overlay_tint.h"
#include "platform/host/terminal/terminal_picture.h"

namespace {

// The frame's colours, then each tinted: a pixel's register is its index
// plus 256 times its tint.
constexpr int REGISTERS = 256 * TINT_KINDS;

class SixelPicture final : public TerminalPicture {
public:
    explicit SixelPicture(bool aspect) : aspect_(aspect) {}

    void fit(const TerminalSize &size, int) override
    {
        place_ = image_place(aspect_, size, 1);
        cell_h_ = size.cell_h;
        xs_.resize(static_cast<size_t>(place_.w));
        ys_.resize(static_cast<size_t>(place_.h));
        for (int x = 0; x < place_.w; ++x)
            xs_[static_cast<size_t>(x)] = static_cast<int>(int64_t{x} * vga::FRAME_WIDTH / place_.w);
        for (int y = 0; y < place_.h; ++y)
            ys_[static_cast<size_t>(y)] = static_cast<int>(int64_t{y} * vga::FRAME_HEIGHT / place_.h);
        masks_.assign(REGISTERS * static_cast<size_t>(place_.w), 0);
        have_last_ = false;
        clear_ = true;
    }

    void draw(const ScreenCopy &frame, std::string &out) override;

private:
    void encode(const ScreenCopy &frame, const uint32_t colours[REGISTERS], int y0, int y1, std::string &out);

    const bool aspect_;
    ImagePlace place_{};
    int cell_h_ = 1;
    std::vector<int> xs_, ys_;   // the frame's column and row for each pixel of the image
    std::vector<uint8_t> masks_; // per register, the sixel of every column of one band
    std::unique_ptr<ScreenCopy> last_ = std::make_unique<ScreenCopy>();
    bool have_last_ = false, clear_ = true;
};

void SixelPicture::draw(const ScreenCopy &frame, std::string &out)
{
    if (clear_) {
        out += "\033[0m\033[2J";
        clear_ = false;
    }
    const bool all = !have_last_ || std::memcmp(&frame.dac, &last_->dac, sizeof frame.dac) != 0 ||
                     frame.mask != last_->mask;
    const bool tints = has_tint(frame) || has_tint(*last_);
    bool changed[vga::FRAME_HEIGHT];
    for (int y = 0; y < vga::FRAME_HEIGHT; ++y) {
        const size_t at = static_cast<size_t>(y) * vga::FRAME_WIDTH;
        changed[y] = all || std::memcmp(frame.frame.data() + at, last_->frame.data() + at, vga::FRAME_WIDTH) != 0 ||
                     (tints && (!has_tint(frame) || !has_tint(*last_) ||
                                std::memcmp(frame.overlay.tint.data() + at, last_->overlay.tint.data() + at,
                                            vga::FRAME_WIDTH) != 0));
    }
    *last_ = frame;
    have_last_ = true;

    uint32_t colours[REGISTERS];
    index_colours(frame.dac, frame.mask, colours);
    for (int k = 256; k < REGISTERS; ++k)
        colours[k] = tinted(colours[k % 256], static_cast<uint8_t>(k / 256));
    const int cell_rows = (place_.h + cell_h_ - 1) / cell_h_;
    int run_start = -1;
    for (int row = 0; row <= cell_rows; ++row) {
        bool dirty = false;
        for (int y = row * cell_h_; row < cell_rows && y < std::min(place_.h, (row + 1) * cell_h_) && !dirty;
             ++y)
            dirty = changed[ys_[static_cast<size_t>(y)]];
        if (dirty && run_start < 0)
            run_start = row;
        if (!dirty && run_start >= 0) {
            append_cursor_to(out, place_.col, place_.row + run_start);
            encode(frame, colours, run_start * cell_h_, std::min(place_.h, row * cell_h_), out);
            run_start = -1;
        }
    }
}

void append_sixels(std::string &out, char sixel, int count)
{
    if (count >= 4) {
        out += '!';
        append_number(out, count);
        out += sixel;
    } else {
        out.append(static_cast<size_t>(count), sixel);
    }
}

// One image of the rows [y0, y1): the colours it uses as registers (in
// percent, as sixel has them), then bands of six rows, each colour's
// pixels of a band as one run-length coded line.
void SixelPicture::encode(const ScreenCopy &frame, const uint32_t colours[REGISTERS], int y0, int y1,
                          std::string &out)
{
    const int w = place_.w;
    const bool tint = has_tint(frame);
    const auto source = [&](int x, int y) {
        const size_t at = static_cast<size_t>(ys_[static_cast<size_t>(y)]) * vga::FRAME_WIDTH +
                          static_cast<size_t>(xs_[static_cast<size_t>(x)]);
        return frame.frame[at] + (tint ? 256 * frame.overlay.tint[at] : 0);
    };
    bool seen[REGISTERS] = {};
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x)
            seen[source(x, y)] = true;
    out += "\033P0;1;0q\"1;1;";
    append_number(out, w);
    out += ';';
    append_number(out, y1 - y0);
    for (int c = 0; c < REGISTERS; ++c) {
        if (!seen[c])
            continue;
        seen[c] = false;
        out += '#';
        append_number(out, c);
        out += ";2";
        for (int shift : {16, 8, 0}) {
            out += ';';
            append_number(out, static_cast<int>(((colours[c] >> shift & 0xFF) * 100 + 127) / 255));
        }
    }
    std::vector<int> present;
    int first[REGISTERS], last[REGISTERS];
    for (int band = y0; band < y1; band += 6) {
        present.clear();
        for (int r = 0; r < 6 && band + r < y1; ++r)
            for (int x = 0; x < w; ++x) {
                const int c = source(x, band + r);
                if (!seen[c]) {
                    seen[c] = true;
                    present.push_back(c);
                    first[c] = last[c] = x;
                }
                first[c] = std::min(first[c], x);
                last[c] = std::max(last[c], x);
                masks_[static_cast<size_t>(c) * w + x] |= static_cast<uint8_t>(1 << r);
            }
        if (band > y0)
            out += '-';
        for (size_t k = 0; k < present.size(); ++k) {
            const int c = present[k];
            seen[c] = false;
            if (k > 0)
                out += '$';
            out += '#';
            append_number(out, c);
            append_sixels(out, '?', first[c]); // columns before its first pixel
            uint8_t *mask = &masks_[static_cast<size_t>(c) * w];
            char run = 0;
            int count = 0;
            for (int x = first[c]; x <= last[c]; ++x) {
                const char sixel = static_cast<char>('?' + mask[x]);
                mask[x] = 0;
                if (sixel == run) {
                    ++count;
                    continue;
                }
                append_sixels(out, run, count);
                run = sixel;
                count = 1;
            }
            append_sixels(out, run, count);
        }
    }
    out += "\033\\";
}

} // namespace

std::unique_ptr<TerminalPicture> make_sixel_picture(bool aspect)
{
    return std::make_unique<SixelPicture>(aspect);
}
