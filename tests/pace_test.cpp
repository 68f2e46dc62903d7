// The frame loop's pace: the 486's figures the 486 pace keeps to (the
// closing text's, and the estimates for what it does not list), this run's
// own figures laid out as the closing text lays out its own, and the built
// program paced from outside: the overlay's count under each pace, the
// rows printed after ESC, and the processor time a paced run takes.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/closing_rates.h"
#include "live_program.h"
#include "overlay_digits.h"
#include "png_reader.h"
#include "proc_stat.h"
#include "run_program.h"
#include "temp_files.h"

namespace {

ViewState view_of(unsigned method, unsigned filter, bool grayscale)
{
    ViewState view{};
    view.method = method;
    view.filter = filter;
    view.grayscale = grayscale;
    return view;
}

TEST(Pace, EachViewsRowAndTheFiguresOfThe486)
{
    // A frame's time: its method's unfiltered frame plus its filter's cost,
    // the filtered row's frame less I's; W and the accurate filter scaled
    // from the nearest row by the ratios in closing_rates.cpp.
    const double i = 1 / 43.0, bilinear = 1 / 27.0 - i, colour = 1 / 19.0 - i;
    const struct {
        unsigned method, filter;
        bool grayscale;
        int row;
        double fps;
    } cases[] = {
        {METHOD_FIXED, FILTER_NONE, true, 0, 43},
        {METHOD_FIXED, FILTER_OFF, false, 0, 43},
        {METHOD_FIXED, FILTER_HYPERLINEAR, false, 0, 43}, // colour has no fourth filter
        {METHOD_FLOAT, FILTER_OFF, true, 1, 7},
        {METHOD_MATHEMATICAL, FILTER_NONE, false, 2, 5},
        {METHOD_FIXED, FILTER_BILINEAR, true, 3, 27},
        {METHOD_FIXED, FILTER_TRILINEAR, true, 4, 23},
        {METHOD_FIXED, FILTER_HYPERLINEAR, true, 5, 21.5},
        {METHOD_FIXED, FILTER_BILINEAR, false, 6, 19},
        {METHOD_FLOAT, FILTER_BILINEAR, true, -1, 1 / (1 / 7.0 + bilinear)},
        {METHOD_MATHEMATICAL, FILTER_BILINEAR, false, -1, 1 / (1 / 5.0 + colour)},
        {METHOD_FIXED, FILTER_TRILINEAR, false, -1, 1 / (i + 52 * colour)},
        {METHOD_NONE, FILTER_NONE, true, -1, 1 / (0.11 * i)},
        {METHOD_NONE, FILTER_BILINEAR, true, -1, 1 / (0.11 * i + bilinear)},
    };
    for (const auto &c : cases) {
        const ViewState view = view_of(c.method, c.filter, c.grayscale);
        SCOPED_TRACE("method " + std::to_string(c.method) + " filter " + std::to_string(c.filter) +
                     (c.grayscale ? " grayscale" : " colour"));
        EXPECT_EQ(closing_row(view), c.row);
        EXPECT_NEAR(rate_486(view), c.fps, 1e-9 * c.fps);
    }
}

// One row a line: the label, the figure grouped as the title groups it,
// how many times the 486's figure of the closing text it is (43, 7, 5, 27,
// 23, 21.5 and 19 fps), whole from 10 up, else to a tenth, and the share of
// the view window's 40 000 pixels its method puts off the exact texel (the
// filtered rows are I's), to a tenth of a per cent.
TEST(Pace, ThisRunsFiguresBesideThe486s)
{
    const std::string pad(18, ' '); // after a one-letter label, to 20
    const MethodsOff off = {19901, 17450, 3}; // 49.75 %, 43.625 %, 0.0075 %
    const struct {
        MachineRates rates;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{242485, 0, 0, 0, 0, 0, 0}, "  I" + pad + " " + "   242 485 fps   5 639 x the 486   49.8 % off\n"},
        {{0, 40000, 0, 0, 23000, 0, 0}, "  F" + pad + " " + "    40 000 fps   5 714 x the 486   43.6 % off\n"
                                        "  Trilinear           " "    23 000 fps   1 000 x the 486   49.8 % off\n"},
        {{0, 0, 0, 0, 0, 0, 8853}, "  I/Color Bilinear    " "     8 853 fps     466 x the 486   49.8 % off\n"},
        {{9, 8, 7, 6, 5, 4, 3}, "  I" + pad + " " + "         9 fps     0.2 x the 486   49.8 % off\n"
                                "  F" + pad + " " + "         8 fps     1.1 x the 486   43.6 % off\n"
                                "  M" + pad + " " + "         7 fps     1.4 x the 486  < 0.1 % off\n"
                                "  I/Grayscale Bilinear" "         6 fps     0.2 x the 486   49.8 % off\n"
                                "  Trilinear           " "         5 fps     0.2 x the 486   49.8 % off\n"
                                "  Hyperlinear         " "         4 fps     0.2 x the 486   49.8 % off\n"
                                "  I/Color Bilinear    " "         3 fps     0.2 x the 486   49.8 % off\n"},
    };
    for (const auto &c : cases) {
        const std::string text = machine_rates_text(c.rates, off);
        EXPECT_EQ(text, c.text);
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            EXPECT_LE(end - at, 80u) << text.substr(at, end - at);
    }
}

// Pace off counts at least twice the fastest pace (the display's 70): a
// loop that waited on anything stays below it. How much faster it runs is
// the bench's business.
constexpr int UNPACED = 2 * 71;

// The built program, headless: x starts the loop, the keys follow 0.3 s
// later, and ESC 2.6 s after them, so the last whole second counted runs
// entirely at their setting. The overlay on the last screen shows that
// second's count; the rows after ESC come only from pace off, and without
// them a note says how to get them. A pace's count never passes its rate;
// below it there is room for a loaded machine's late wake-ups: the
// display's 70 a second at least 50, above the 486's 43 and a frame every
// other retrace's 35.
TEST(Pace, TheOverlayCountsTheFramesEachPaceRuns)
{
    const std::string sample = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
    const std::string shot = temp_path("pace.png");
    const std::string heading =
        "This machine, this run: the best whole second at Z's setting with pace off, and\n"
        "of the frame Z draws, the pixels off the exact texel (before any filter):\n";
    const std::string note = "This machine, this run: no whole second ran at Z's setting with pace off and\n"
                             "the precision view off. For this machine's rates, press Z with pace off (P\n"
                             "cycles it until the title says \"pace off\") and E off, and hold it for two\n"
                             "seconds or more before ESC.\n";
    const struct {
        const char *pace, *keys;
        int least, most;
        const char *rates; // the line after the heading, up to its figure; nullptr: the note instead
    } cases[] = {
        {"off", "z", UNPACED, 999999, "  I                   "},
        {"off", "zf", UNPACED, 999999, "  F                   "},
        {"off", "zp", 50, 71, nullptr},   // P: off to display
        {"display", "z", 50, 71, nullptr}, // headless: 70 a second by the clock
        {"display", "zp", 38, 44, nullptr}, // P: display to the 486, I at ~43
        {"486", "zf", 6, 8, nullptr},      // F at ~7
        {"486", "zppp", 38, 44, nullptr},  // P three times: round to the 486 again
        {"off", "", UNPACED, 999999, nullptr},   // not at Z: no block
        {"off", "ze", UNPACED, 999999, nullptr}, // the precision view on: no block
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("QUILVEN_PACE=") + c.pace + ", keys " + c.keys);
        std::remove(shot.c_str());
        const RunResult run = run_command(
            {"sh", "-c", "(printf x; sleep 0.3; printf \"$2\"; sleep 2.6; printf '\\033') | \"$0\" \"$1\"",
             QUILVEN_BINARY, sample, c.keys},
            "", {"QUILVEN_VIDEO=none", "QUILVEN_SCREENSHOT=" + shot, std::string("QUILVEN_PACE=") + c.pace});
        ASSERT_FALSE(run.timed_out);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string cells = overlay_cells(read_png(shot));
        const int count = std::atoi(cells.c_str());
        EXPECT_GE(count, c.least) << cells;
        EXPECT_LE(count, c.most) << cells;
        const size_t at = run.out.find(heading);
        if (!c.rates) {
            EXPECT_EQ(at, std::string::npos) << run.out;
            EXPECT_TRUE(run.out.ends_with(note)) << run.out;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_EQ(run.out.compare(at + heading.size(), std::string(c.rates).size(), c.rates), 0) << run.out;
        EXPECT_TRUE(run.out.ends_with(" % off\n")) << run.out; // the block ends the output
    }
}

// A paced loop rests between frames, as a DOS program's would on a PC:
// headless the retrace comes 70 times a second by the clock, and the read
// of the status register rests the host's thread until shortly before the
// next is due; at the 486's pace the timer's rest does. Over 3 s of I the
// process uses at most 0.3 s of processor time a second (about 0.03 here;
// spinning on the register took a whole core), which leaves room for a
// loaded 2-core machine, and the overlay's count of those seconds is still
// the pace's.
TEST(Pace, APacedLoopLeavesTheProcessorIdle)
{
    const std::string sample = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
    const std::string folder = temp_path("pace-idle");
    std::filesystem::create_directories(folder);
    const struct {
        const char *pace;
        int least, most;
    } cases[] = {
        {"display", 60, 71},
        {"486", 38, 44},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("QUILVEN_PACE=") + c.pace);
        const std::string shot = folder + "/" + c.pace + ".png";
        LiveProgram program({sample},
                            {"QUILVEN_VIDEO=none", "QUILVEN_SCREENSHOT=" + shot, std::string("QUILVEN_PACE=") + c.pace},
                            folder);
        program.type("x");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double busy = cpu_share(program.pid(), 3.0);
        std::printf("QUILVEN_PACE=%s headless: %.3f s of processor time a second\n", c.pace, busy);
        EXPECT_GE(busy, 0);
        EXPECT_LE(busy, 0.3);
        program.type("\033");
        EXPECT_EQ(program.wait(), 1) << program.err();
        const std::string cells = overlay_cells(read_png(shot));
        EXPECT_GE(std::atoi(cells.c_str()), c.least) << cells;
        EXPECT_LE(std::atoi(cells.c_str()), c.most) << cells;
    }
}

} // namespace
