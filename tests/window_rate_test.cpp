// How often the window's picture changes while the loop spins, measured
// from outside the program: an X client of the test's own reads part of the
// window back as fast as the server answers. The monitor must keep up with
// its refresh (50 pictures a second at least), with room for a busy
// machine: the suite runs alone (RUN_SERIAL), counts over seconds, not
// frames, and the line counts as kept when the best of a few tries keeps it,
// since a disturbance only ever makes the figure worse.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "live_program.h"
#include "temp_files.h"
#include "x_server.h"

namespace {

constexpr int TIMEOUT_S = 120;
constexpr int TRIES = 3;
const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";

std::vector<std::string> window_env(const XServer &x)
{
    return {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY",    "QUILVEN_VIDEO",     "QUILVEN_ASPECT",
            "QUILVEN_SCALE",          "QUILVEN_FULLSCREEN", "QUILVEN_SCREENSHOT"};
}

std::string scratch_folder(const std::string &name)
{
    const std::string folder = temp_path(name);
    std::filesystem::create_directories(folder);
    return folder;
}

// Rows 96 to 103 of the frame across the view window, in the window of
// 1280 x 960 that a 1280 x 1024 screen gets (4 x 4.8 screen pixels a pixel).
constexpr WindowGeometry VIEW_STRIP{60 * 4, 480, 200 * 4, 40};

TEST(WindowRate, PictureChangesAtLeastFiftyTimesASecondWhileTheLoopSpins)
{
    signal(SIGPIPE, SIG_IGN);
    for (const char *keys : {"Z", "ZF", "ZM", "ZCA"}) {
        SCOPED_TRACE(keys);
        XServer x(1280, 1024);
        LiveProgram program({SAMPLE}, window_env(x), scratch_folder(std::string("changes-") + keys));
        const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
        program.type(std::string("x") + keys);
        // The title names the frame rate from the first second of the loop on.
        x.wait_for_title(window, "quilven - ", TIMEOUT_S);
        PictureChanges best;
        for (int i = 0; i < TRIES && best.per_second() < 50; ++i) {
            const PictureChanges seen = x.watch(window, VIEW_STRIP, 3.0);
            std::printf("%s: %d changes in %d samples over %.2f s: %.1f a second\n", keys, seen.changes,
                        seen.samples, seen.seconds, seen.per_second());
            if (seen.per_second() > best.per_second())
                best = seen;
        }
        EXPECT_GE(best.per_second(), 50.0);
        program.type("\x1b");
        EXPECT_EQ(program.wait(TIMEOUT_S), 1);
    }
}

} // namespace
