// The colour symbols' bytes, decoded back by the tests' terminal: after every
// frame of a turning picture (and a still one, and one pixel changed) the
// terminal shows each pixel of the picture as the average of the frame's
// pixels under it, worked out here the slow way: exactly in 24-bit colour,
// a nearest colour of the 256-colour palette without it. Whatever the
// display saves bytes by (one SGR for both colours, the lower half block,
// palette numbers, cells written again rather than a cursor move) must not
// change that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/terminal/terminal_picture.h"
#include "terminal_screen.h"

namespace {

ScreenCopy turned_square(double angle)
{
    ScreenCopy copy;
    copy.mode = vga::MODE_13H;
    for (int i = 0; i < 256; ++i) {
        const int r = i == 1 ? 63 : i % 64, g = i == 1 ? 63 : i * 7 % 64, b = i == 1 ? 63 : (255 - i) % 64;
        copy.dac.rgb[i][0] = static_cast<uint8_t>(i == 0 ? 0 : r);
        copy.dac.rgb[i][1] = static_cast<uint8_t>(i == 0 ? 0 : g);
        copy.dac.rgb[i][2] = static_cast<uint8_t>(i == 0 ? 0 : b);
    }
    for (int y = 0; y < vga::FRAME_HEIGHT; ++y)
        for (int x = 0; x < vga::FRAME_WIDTH; ++x) {
            const double u = (x - 160) * std::cos(angle) - (y - 100) * std::sin(angle);
            const double v = (x - 160) * std::sin(angle) + (y - 100) * std::cos(angle);
            uint8_t index = 0; // black around the square
            if (std::abs(u) < 80 && std::abs(v) < 80)
                index = std::abs(u) > 70 ? 1 : static_cast<uint8_t>(2 + (int(u + 80) / 9 * 16 + int(v + 80) / 9) % 254);
            copy.frame[static_cast<size_t>(y * vga::FRAME_WIDTH + x)] = index;
        }
    return copy;
}

// The picture's pixel (x, y) of w x h: the rounded average of the frame's
// pixels from x * 320 / w up to (x + 1) * 320 / w (at least one), and the
// same down.
int32_t expected_pixel(const ScreenCopy &frame, int w, int h, int x, int y)
{
    const int x0 = x * 320 / w, x1 = std::max(x0 + 1, (x + 1) * 320 / w);
    const int y0 = y * 200 / h, y1 = std::max(y0 + 1, (y + 1) * 200 / h);
    int sum[3] = {0, 0, 0};
    for (int v = y0; v < y1; ++v)
        for (int u = x0; u < x1; ++u)
            for (int k = 0; k < 3; ++k)
                sum[k] += vga::widen(frame.dac.rgb[frame.frame[static_cast<size_t>(v * 320 + u)]][k]);
    const int n = (x1 - x0) * (y1 - y0);
    return (sum[0] + n / 2) / n << 16 | (sum[1] + n / 2) / n << 8 | (sum[2] + n / 2) / n;
}

int error(int32_t a, int32_t b)
{
    int e = 0;
    for (int shift : {16, 8, 0}) {
        const int d = (a >> shift & 0xFF) - (b >> shift & 0xFF);
        e += d * d;
    }
    return e;
}

// The error of the 256-colour palette's nearest colour (its cube and grey ramp).
int nearest_palette_error(int32_t rgb)
{
    static const int levels[6] = {0, 95, 135, 175, 215, 255};
    int best = 1 << 30;
    for (int n = 0; n < 240; ++n) {
        const int grey = 8 + 10 * (n - 216);
        const int32_t c = n < 216 ? levels[n / 36] << 16 | levels[n / 6 % 6] << 8 | levels[n % 6]
                                  : grey << 16 | grey << 8 | grey;
        best = std::min(best, error(rgb, c));
    }
    return best;
}

// What the terminal shows against the frame: nothing but the picture in its
// place, centred, of the whole width (square pixels, the frame stretched).
testing::AssertionResult shows(const TerminalScreen &screen, const ScreenCopy &frame, bool direct)
{
    const std::vector<int32_t> pixels = screen.half_block_pixels();
    const int cols = screen.cols();
    int left = cols, right = -1, top = 2 * screen.rows(), bottom = -1;
    for (int y = 0; y < 2 * screen.rows(); ++y)
        for (int x = 0; x < cols; ++x)
            if (pixels[static_cast<size_t>(y * cols + x)] != DEFAULT_COLOUR) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    const int w = right - left + 1, h = bottom - top + 1;
    if (w <= 0)
        return testing::AssertionFailure() << "no picture";
    int wrong = 0;
    std::string first;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int32_t got = pixels[static_cast<size_t>((top + y) * cols + left + x)];
            const int32_t want = expected_pixel(frame, w, h, x, y);
            const bool right_colour = got != DEFAULT_COLOUR &&
                                      (direct ? got == want : error(got, want) == nearest_palette_error(want));
            if (!right_colour && wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d) of %d x %d: %06x for %06x", x, y, w, h, got, want);
                first = text;
            }
        }
    if (wrong > 0)
        return testing::AssertionFailure() << wrong << " pixels wrong, first at " << first;
    return testing::AssertionSuccess();
}

struct Case {
    int cols, rows;
    bool direct;
};

class CellPictureBytes : public testing::TestWithParam<Case> {};

TEST_P(CellPictureBytes, DecodeToTheFrameAfterEveryChange)
{
    const Case c = GetParam();
    const std::unique_ptr<TerminalPicture> picture = make_cell_picture(false, c.direct);
    picture->fit({c.cols, c.rows, 10, 20}, 1);
    TerminalScreen screen(c.cols, c.rows);
    std::string out;
    ScreenCopy frame;
    for (double angle : {0.0, 0.1, 0.25, 0.3, 0.6, 1.2}) {
        frame = turned_square(angle);
        out.clear();
        picture->draw(frame, out);
        screen.feed(out);
        EXPECT_TRUE(shows(screen, frame, c.direct)) << "at angle " << angle;
    }
    out.clear();
    picture->draw(frame, out);
    EXPECT_EQ(out, "") << "the same frame again";
    frame.frame[100 * 320 + 160] = 1;
    picture->draw(frame, out);
    screen.feed(out);
    EXPECT_TRUE(shows(screen, frame, c.direct)) << "one pixel changed";
    EXPECT_LT(out.size(), 80u) << "one cell's change";
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellPictureBytes,
                         testing::Values(Case{200, 59, true}, Case{200, 59, false}, Case{160, 49, true},
                                         Case{160, 49, false}, Case{320, 100, true}, Case{81, 23, false}),
                         [](const testing::TestParamInfo<Case> &info) {
                             const Case &c = info.param;
                             return std::to_string(c.cols) + "x" + std::to_string(c.rows) +
                                    (c.direct ? "_direct" : "_palette");
                         });

} // namespace
