// The FPS overlay: the glyph tables and the pixels they put into the frame,
// checked against the glyphs as drawn out here, and a run of the program that
// must show the label and a frame rate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "display/fps_overlay.h"
#include "overlay_digits.h"
#include "png_reader.h"
#include "run_program.h"

namespace {

// The label, one pixel row per line: '#' ink, '.' background.
// clang-format off
const char *const LABEL_ROWS[8] = {
    ".######.######...####...",
    ".#......#.....#.#....#..",
    ".#......#.....#.#.......",
    ".#####..######...####...",
    ".#......#............#..",
    ".#......#............#..",
    ".#......#.......#....#..",
    ".#......#........####...",
};
// clang-format on

constexpr unsigned char SENTINEL = 0x5A; // neither ink nor background

bool label_ink(int row, int col) { return LABEL_ROWS[row][col] == '#'; }
unsigned char pixel(bool ink) { return ink ? 255 : 0; }

// The frame as setup_fps left it, drawn over a frame full of SENTINEL.
std::vector<unsigned char> after_setup;

class FpsOverlay : public testing::Test {
protected:
    // setup_fps converts charset in place, so it runs once for the suite.
    static void SetUpTestSuite()
    {
        if (!after_setup.empty())
            return;
        composite = static_cast<unsigned char *>(std::malloc(COMPOSITE_BYTES));
        std::memset(composite, SENTINEL, COMPOSITE_BYTES);
        setup_fps();
        after_setup.assign(composite, composite + COMPOSITE_BYTES);
    }
};

TEST_F(FpsOverlay, SetupConvertsTheDigitsAndDrawsOnlyTheLabel)
{
    for (int d = 0; d < 10; ++d)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                ASSERT_EQ(charset[64 * d + 8 * r + c], pixel(digit_ink(d, r, c)))
                    << "digit " << d << " row " << r << " col " << c;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 24; ++c)
            ASSERT_EQ(fpsset[24 * r + c], label_ink(r, c) ? '#' : ' ') << "row " << r << " col " << c;

    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int col = 0; col < SCREEN_WIDTH; ++col) {
            const bool in_label = row >= 8 && row < 16 && col < 24;
            const unsigned char expected = in_label ? pixel(label_ink(row - 8, col)) : SENTINEL;
            ASSERT_EQ(after_setup[row * SCREEN_WIDTH + col], expected) << "row " << row << " col " << col;
        }
}

struct PrintCase {
    std::vector<int32_t> counts; // passed to print_fps in this order
    std::string shown;           // the digits the frame must show afterwards
};

TEST_F(FpsOverlay, PrintDrawsUpToSixDigitsAndClearsTheCellsBehind)
{
    const PrintCase cases[] = {
        {{7}, "7"},
        {{123, 7}, "7"},       // the 2 and the 3 of the longer number go
        {{1234567}, "123456"}, // the most significant six digits
        {{999999, 908172}, "908172"},
        {{2147483647}, "214748"},
        {{0}, "0"},
        {{45, 1000}, "1000"},
    };
    for (const PrintCase &test_case : cases) {
        std::memset(composite, SENTINEL, COMPOSITE_BYTES);
        for (int32_t n : test_case.counts)
            print_fps(n);
        const int digits = static_cast<int>(test_case.shown.size());
        for (int row = 0; row < SCREEN_HEIGHT; ++row)
            for (int col = 0; col < SCREEN_WIDTH; ++col) {
                unsigned char expected = SENTINEL;
                if (row < 8 && col < 8 * digits)
                    expected = pixel(digit_ink(test_case.shown[col / 8] - '0', row, col % 8));
                else if (row < 8 && col < 48)
                    expected = 0;
                ASSERT_EQ(composite[row * SCREEN_WIDTH + col], expected)
                    << "showing " << test_case.shown << ": row " << row << " col " << col;
            }
    }
}

TEST(FpsOverlayRun, ProgramShowsTheLabelAndAFrameRate)
{
    const std::string sample = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
    const std::string shot = testing::TempDir() + "fps_overlay_run.png";
    std::remove(shot.c_str());
    // x answers the start prompt; the pipe stays open three seconds, so the
    // loop runs that long, then ESC ends it.
    const RunResult run = run_command(
        {"sh", "-c", "(printf x; sleep 3; printf '\\033') | \"$0\" \"$1\"", QUILVEN_BINARY, sample}, "",
        {"QUILVEN_VIDEO=none", "QUILVEN_SCREENSHOT=" + shot});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 1) << run.err;
    const PngImage png = read_png(shot);
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);

    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 24; ++c)
            ASSERT_EQ(png.pixels[(8 + r) * 320 + c], pixel(label_ink(r, c)))
                << "label row " << r << " col " << c;
    // Digits from the left, blanks behind them, nothing right of the sixth cell.
    const std::string cells = overlay_cells(png);
    const std::string number = cells.substr(0, cells.find_last_not_of(' ') + 1);
    ASSERT_FALSE(number.empty()) << "no frame rate shown";
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << "cells [" << cells << "]";
    EXPECT_NE(number.front(), '0') << number;
    for (int r = 0; r < 8; ++r)
        for (int c = 48; c < 60; ++c)
            ASSERT_EQ(png.pixels[r * 320 + c], 0) << "row " << r << " col " << c;
    std::printf("frame rate shown: %s\n", number.c_str());
}

} // namespace
