// What the built program shows, run as a user runs it: keys from a file,
// headless, the last screen saved as a PNG. Each key script ends in a view
// state worked out by hand from the key tables; the screen must be exactly
// the reference picture of that state's method, run through its filter once
// for every frame that filtered it, beside the two strips. Texture and
// colours come from the sample file read here, apart from the loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/buffers.h"
#include "driver/view_commands.h"
#include "filter_frames.h"
#include "platform/services/kernel_paths.h"
#include "live_program.h"
#include "png_reader.h"
#include "process_memory.h"
#include "reference_filters.h"
#include "reference_screens.h"
#include "reference_views.h"
#include "run_program.h"
#include "temp_files.h"

namespace {

// AddressSanitizer's allocator holds what is freed in quarantine, so in its
// build the resident size grows whatever the program keeps: no measure there.
#ifdef __SANITIZE_ADDRESS__
constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

using namespace std::string_literals;

// Key codes as a file delivers them: an extended key is 0 then its scan code.
const std::string ESC = "\x1b";
const std::string BACKSPACE = "\b";
const std::string UP = "\0\x48"s;      // 72, the code of H
const std::string DOWN = "\0\x50"s;    // 80, the code of P
const std::string RIGHT = "\0\x4d"s;   // 77, the code of M
const std::string CTRL_UP = "\0\x8d"s; // 141
const std::string F1 = "\0\x3b"s;      // 59

constexpr size_t PIPE_PAGE = 4096; // a pipe frees its room a page at a time

float f(double x) { return static_cast<float>(x); }

const float START_SCALE = f(1.05);
const float START_SPIN = f(-2 * 0.0122718359375);
const float START_ANGLE = f(0.0122718359375);
const float Z_SPIN = f(-0.1);
const float Z_ANGLE = f(1.570795);
constexpr double TURN = 0.7853975; // S and U, added in double

// n presses of U (or S, n < 0) from angle 0 with spin 0, a frame each.
float turned(int n)
{
    float angle = 0;
    for (int i = 0; i < (n < 0 ? -n : n); ++i)
        angle = advanced(f(static_cast<double>(angle) + (n < 0 ? -TURN : TURN)), 0, 1);
    return angle;
}

// ---- Scripts -----------------------------------------------------------------

enum Filter { NO_FILTER, BILINEAR, TRILINEAR, HYPERLINEAR, COLOR_BILINEAR, ACCURATE_COLOR_BILINEAR };

struct Script {
    const char *name;
    std::string keys; // all of standard input: the first key starts the loop
    const char *sample;
    // The last frame that drew: its method (none when no frame ever drew)
    // and the state it drew with.
    Positions (*method)(float scale, float angle);
    float scale, angle;
    Filter filter = NO_FILTER;
    int passes = 0; // frames that ran the filter since that drawing
};

// Frame 1 reads the key after the one that ends the start prompt; the frame
// that reads ESC is still drawn, so it is the one on the screenshot, drawn
// with the angle advanced once by every frame before it.
std::vector<Script> scripts()
{
    const char *card = "testcard.bmp", *grey = "camera.bmp", *colour = "astronaut.bmp";
    const float start_1 = advanced(START_ANGLE, START_SPIN, 1);
    const float z_1 = advanced(Z_ANGLE, Z_SPIN, 1);
    return {
        {"fixed at start-up", "x" + ESC, card, fixed_reference, START_SCALE, START_ANGLE},
        {"fixed after Z: the first Z starts the loop", "ZZ" + ESC, card, fixed_reference, 0.5f, z_1},
        {"fixed after Y", "xY" + ESC, card, fixed_reference, 1, 0},
        {"fixed after S, three Ctrl+Up: scale -0.5", "xYS" + CTRL_UP + CTRL_UP + CTRL_UP + ESC, card,
         fixed_reference, -0.5f, turned(-1)},
        {"float at start-up", "xF" + ESC, card, float_reference, START_SCALE, start_1},
        {"float after Z", "xFZ" + ESC, card, float_reference, 0.5f, z_1},
        {"float after Y", "xFY" + ESC, card, float_reference, 1, 0},
        {"float after U, two Ctrl+Up: scale 0", "xFYU" + CTRL_UP + CTRL_UP + ESC, card, float_reference, 0,
         turned(1)},
        {"float after S, three Ctrl+Up: scale -0.5", "xFYS" + CTRL_UP + CTRL_UP + CTRL_UP + ESC, card,
         float_reference, -0.5f, turned(-1)},
        // The prompt takes Right arrow whole: its 77 is no M.
        {"fixed at start-up, after Right arrow at the prompt", RIGHT + ESC, card, fixed_reference, START_SCALE,
         START_ANGLE},
        {"mathematical after Z, keys in lower case", "xmz" + ESC, card, mathematical_reference, 0.5f, z_1},
        {"mathematical after Y", "xMY" + ESC, card, mathematical_reference, 1, 0},
        {"mathematical after U, two Ctrl+Up: scale 0", "xMYU" + CTRL_UP + CTRL_UP + ESC, card,
         mathematical_reference, 0, turned(1)},
        {"mathematical after S, three Ctrl+Up: scale -0.5", "xMYS" + CTRL_UP + CTRL_UP + CTRL_UP + ESC, card,
         mathematical_reference, -0.5f, turned(-1)},
        {"mathematical, Up arrow below scale 0", "xMY" + CTRL_UP + CTRL_UP + UP + ESC, card,
         mathematical_reference, f(-0.05), 0},
        {"Down arrow: its 80 is no letter P", "x" + DOWN + ESC, card, fixed_reference,
         f(static_cast<double>(START_SCALE) + 0.05), start_1},
        {"Up arrow: its 72 is no letter H", "x" + UP + ESC, card, fixed_reference,
         f(static_cast<double>(START_SCALE) - 0.05), start_1},
        {"P (the pace), Backspace and F1 change nothing drawn", "xP" + BACKSPACE + F1 + ESC, card, fixed_reference,
         START_SCALE, advanced(START_ANGLE, START_SPIN, 3)},
        // The eighth turn goes just past 6.28318: its frame draws the turned
        // angle, the wrap follows, and W keeps that picture. The per-pixel
        // method shows the 5e-6 between the angle and its wrap.
        {"eight U turns, then W", "xMY" + std::string(8, 'U') + "W" + ESC, card, mathematical_reference, 1,
         f(static_cast<double>(turned(7)) + TURN)},
        {"W before any drawing keeps the cleared window", "xW" + ESC, card, nullptr, 0, 0},

        {"B: bilinear", "xYB" + ESC, grey, fixed_reference, 1, 0, BILINEAR, 1},
        {"T: trilinear, keys in lower case", "xyt" + ESC, grey, fixed_reference, 1, 0, TRILINEAR, 1},
        {"A in grayscale: trilinear", "xYA" + ESC, grey, fixed_reference, 1, 0, TRILINEAR, 1},
        {"H: hyperlinear", "xYH" + ESC, grey, fixed_reference, 1, 0, HYPERLINEAR, 1},
        {"N after B: no filter", "xYBN" + ESC, grey, fixed_reference, 1, 0},
        {"W after B: bilinear compounds", "xYBW" + ESC, grey, fixed_reference, 1, 0, BILINEAR, 3},
        {"G after C and B: bilinear again", "xYCBG" + ESC, grey, fixed_reference, 1, 0, BILINEAR, 1},

        {"C, B: colour bilinear", "xYCB" + ESC, colour, fixed_reference, 1, 0, COLOR_BILINEAR, 1},
        {"C, T: accurate colour bilinear", "xYCT" + ESC, colour, fixed_reference, 1, 0,
         ACCURATE_COLOR_BILINEAR, 1},
        {"C, A: accurate colour bilinear", "xYCA" + ESC, colour, fixed_reference, 1, 0,
         ACCURATE_COLOR_BILINEAR, 1},
        {"C, H: no filter in colour", "xYCH" + ESC, colour, fixed_reference, 1, 0},
    };
}

// ---- The expected screen -----------------------------------------------------

Frame filter_pass(const Frame &frame, Filter filter, const Sample &s)
{
    switch (filter) {
    case BILINEAR: return replay_scan(frame, bilinear_step);
    case TRILINEAR: return replay_scan(frame, trilinear_step);
    case HYPERLINEAR: return replay_hyperlinear(frame);
    case COLOR_BILINEAR: return replay_scan(frame, color_bilinear_step(s.matrix.data()));
    case ACCURATE_COLOR_BILINEAR: return replay_scan(frame, accurate_color_bilinear_step(s.palette));
    case NO_FILTER: break;
    }
    return frame;
}

// The reference screen of the script's last drawing, run through its filter
// once for every frame that filtered it.
Frame expected_screen(const Script &script, const Sample &s)
{
    Frame frame = reference_screen(s, script.method, script.scale, script.angle);
    for (int pass = 0; pass < script.passes; ++pass)
        frame = filter_pass(frame, script.filter, s);
    return frame;
}

std::string describe(const Script &s)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s: scale %a, angle %a (%.9g), filter %d x %d", s.name, s.scale,
                  s.angle, s.angle, s.filter, s.passes);
    return text;
}

TEST(ProgramViews, ScreenshotShowsTheReferencePictureOfEachKeyScript)
{
    const std::string shot = temp_path("views.png");
    for (const Script &script : scripts()) {
        SCOPED_TRACE(describe(script));
        const Sample &s = sample(script.sample);
        std::remove(shot.c_str());
        const RunResult run = run_program({std::string(QUILVEN_SOURCE_DIR) + "/samples/" + script.sample},
                                          script.keys, {"QUILVEN_SCREENSHOT=" + shot});
        ASSERT_EQ(run.status, 1) << run.err;
        const PngImage png = read_png(shot);
        ASSERT_EQ(png.width, SCREEN_WIDTH);
        ASSERT_EQ(png.height, SCREEN_HEIGHT);
        EXPECT_TRUE(same_frame(png.pixels, expected_screen(script, s), in_fps_overlay));
        EXPECT_EQ(png.palette, screenshot_palette(s));
        // Deflated, not stored: the file is smaller than its rows alone (a
        // filter byte and 320 indices each).
        EXPECT_LT(std::filesystem::file_size(shot), SCREEN_HEIGHT * (SCREEN_WIDTH + 1u));
    }
}

// The pace changes when frames run, never what they draw: the same scripts
// under each pace show the same reference pictures.
TEST(ProgramViews, EveryPaceDrawsTheSamePictures)
{
    const std::string shot = temp_path("paced.png");
    const std::vector<std::string> picked = {"fixed after Z: the first Z starts the loop", "float after Z",
                                             "mathematical after Z, keys in lower case",
                                             "W after B: bilinear compounds", "C, B: colour bilinear"};
    for (const char *pace : {"display", "486"})
        for (const Script &script : scripts()) {
            if (std::find(picked.begin(), picked.end(), script.name) == picked.end())
                continue;
            SCOPED_TRACE(std::string("QUILVEN_PACE=") + pace + ": " + describe(script));
            std::remove(shot.c_str());
            const RunResult run =
                run_program({std::string(QUILVEN_SOURCE_DIR) + "/samples/" + script.sample}, script.keys,
                            {"QUILVEN_SCREENSHOT=" + shot, std::string("QUILVEN_PACE=") + pace});
            ASSERT_EQ(run.status, 1) << run.err;
            EXPECT_TRUE(same_frame(read_png(shot).pixels, expected_screen(script, sample(script.sample)),
                                   in_fps_overlay));
        }
}

// A long script through a pipe that stays open: the program reads the pipe
// only as fast as the loop takes keys, so the rest waits there. Paced to the
// display, the loop takes 70 keys a second, and the writer gets no more than
// a pipe page further (where a program that took in whatever the pipe held
// would have taken all of it within the second): the memory stays as it was.
// Then, pace off, not one key is lost: 40 000 Down and 40 000 Up leave the
// scale their sums give, which the screenshot shows (one key less is a
// scale 0.05 apart).
TEST(ProgramViews, LongPipedScriptWaitsInThePipeAndLosesNoKey)
{
    constexpr int ARROWS = 40000;
    std::string script = "xY" + std::string(200, 'N') + "PP"; // about 3 s at the display's pace, then off
    float scale = 1;
    for (int i = 0; i < ARROWS; ++i) {
        script += DOWN;
        scale = f(static_cast<double>(scale) + 0.05);
    }
    for (int i = 0; i < ARROWS; ++i) {
        script += UP;
        scale = f(static_cast<double>(scale) - 0.05);
    }
    script += ESC;

    const std::string folder = temp_path("piped-script");
    std::filesystem::create_directories(folder);
    LiveProgram program({std::string(QUILVEN_SOURCE_DIR) + "/samples/testcard.bmp"},
                        {"QUILVEN_VIDEO=none", "QUILVEN_PACE=display", "QUILVEN_SCREENSHOT=shot.png"}, folder);
    std::signal(SIGPIPE, SIG_IGN); // a program gone early fails the write, not this test's process
    std::atomic<size_t> written = 0;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        try {
            for (size_t at = 0; at < script.size(); at += PIPE_PAGE) {
                program.type(script.substr(at, PIPE_PAGE));
                written = std::min(at + PIPE_PAGE, script.size());
            }
        } catch (const std::runtime_error &) {
            // the program has gone: its status says so below
        }
        done = true;
    });
    for (int i = 0; i < 600 && program.out().find("Press any key") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t written_paced = written;
    const long memory_paced = resident_kb(program.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LE(written - written_paced, 2 * PIPE_PAGE) << "bytes the pipe took in 1.5 s of 70 keys a second";
    long memory_most = memory_paced;
    while (!done) {
        memory_most = std::max(memory_most, resident_kb(program.pid()));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    writer.join();
    if (!UNDER_ADDRESS_SANITIZER) {
        EXPECT_LT(memory_most - memory_paced, 512) << memory_paced << " kB paced, at most " << memory_most << " kB";
    }
    ASSERT_EQ(program.wait(), 1) << program.err();
    const Script keys = {"40 000 Down and 40 000 Up", "", "testcard.bmp", fixed_reference, scale, 0};
    EXPECT_TRUE(same_frame(read_png(folder + "/shot.png").pixels, expected_screen(keys, sample(keys.sample)),
                           in_fps_overlay))
        << describe(keys);
}

// QUILVEN_KERNELS forces a path for the fast kernels; every path this CPU
// runs draws the same picture, and a name it does not know, or a path this
// CPU lacks, gets one line on stderr and the default path's picture.
TEST(ProgramViews, EveryKernelPathDrawsTheSamePicture)
{
    const std::string shot = temp_path("kernels.png");
    const Script script = {"W after C, A: accurate colour bilinear compounds",
                           "xYCAW" + ESC,
                           "astronaut.bmp",
                           fixed_reference,
                           1,
                           0,
                           ACCURATE_COLOR_BILINEAR,
                           3};
    const Frame expected = expected_screen(script, sample(script.sample));
    struct Case {
        std::string value;
        bool noted;
    };
    std::vector<Case> cases = {{"plain", false},
                               {"sse2", !cpu_runs(PATH_SSE2)},
                               {"avx2", !cpu_runs(PATH_AVX2)},
                               {"simd128", !cpu_runs(PATH_SIMD128)},
                               {"avx512", !cpu_runs(PATH_AVX512)},
                               {"", false},
                               {"fastest", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE("QUILVEN_KERNELS=" + c.value);
        std::remove(shot.c_str());
        const RunResult run =
            run_program({std::string(QUILVEN_SOURCE_DIR) + "/samples/" + script.sample}, script.keys,
                        {"QUILVEN_SCREENSHOT=" + shot, "QUILVEN_KERNELS=" + c.value});
        ASSERT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(same_frame(read_png(shot).pixels, expected, in_fps_overlay));
        if (c.noted) {
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
            EXPECT_EQ(run.err.rfind("quilven: QUILVEN_KERNELS=" + c.value, 0), 0) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
    }
}

} // namespace
