// The frame loop's pace as a user watches it in the window (Xvfb, real key
// events from xdotool, the pictures read back from the server): after Z and
// P the picture turns one frame a refresh, so pictures 50 ms apart are the
// fixed method's pictures a few frames apart, always forward; after P again
// and F it crawls at the 486's 7 frames a second. Paced to the display,
// the loop leaves the processor idle between frames. The suite times what the
// user sees, so it runs alone (RUN_SERIAL), with room for a busy machine.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bmp_writer.h"
#include "common/buffers.h"
#include "driver/view_commands.h"
#include "live_program.h"
#include "overlay_digits.h"
#include "proc_stat.h"
#include "reference_views.h"
#include "temp_files.h"
#include "window_card.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TIMEOUT_S = 120;
constexpr int CAPTURES = 21;
constexpr auto APART = std::chrono::milliseconds(50);

// Z: scale 0.5, angle 1.570795 and spin -0.1, each rounded to single
// precision; the frame that reads Z draws its angle.
const float Z_SCALE = 0.5f;
const float Z_ANGLE = static_cast<float>(1.570795);
const float Z_SPIN = static_cast<float>(-0.1);
// Stepping the angle from Z, the fixed method's steps at scale 0.5 first
// come back 28 023 frames on: each of these frames draws a picture of its
// own.
constexpr int FRAMES_TOLD_APART = 28000;

// The angle each frame after Z draws, advanced as the loop advances it.
const std::vector<float> &angles_after_z()
{
    static const std::vector<float> angles = [] {
        std::vector<float> a;
        ViewState view = initial_view_state();
        view.angle = Z_ANGLE;
        view.spin = Z_SPIN;
        for (int n = 0; n < FRAMES_TOLD_APART; ++n) {
            a.push_back(view.angle);
            advance_angle(view);
        }
        return a;
    }();
    return angles;
}

// Whether the view window of frame is the plain fixed method's picture of
// the card at this angle; the corners, which tell angles apart best, first.
bool shows(const PngImage &frame, const std::vector<uint8_t> &card, float angle)
{
    const Steps steps = fixed_steps(Z_SCALE, angle);
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x)
            if (frame.pixels[y * SCREEN_WIDTH + VIEW_LEFT + x] !=
                texel_at(card.data(), fixed_position(steps, x, y)))
                return false;
    return true;
}

// The first frame after Z, from `from` on, whose picture the frame is; -1
// when it is none of those told apart.
int frame_after_z(const PngImage &frame, const std::vector<uint8_t> &card, int from)
{
    const std::vector<float> &angles = angles_after_z();
    for (int n = from; n < FRAMES_TOLD_APART; ++n)
        if (shows(frame, card, angles[static_cast<size_t>(n)]))
            return n;
    return -1;
}

// The window's title once it holds every one of parts (a second's count
// names the setting it was counted at).
std::string title_with(const XServer &x, const std::string &window, const std::vector<std::string> &parts)
{
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    for (;;) {
        const std::string title = x.name(window);
        bool all = true;
        for (const std::string &part : parts)
            all = all && title.find(part) != std::string::npos;
        if (all || Clock::now() > deadline)
            return title;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The frames a second the title gives: "..., 70 fps, paced ...".
int title_rate(const std::string &title)
{
    static const std::regex rate(", ([0-9 ]+) fps, paced");
    std::smatch m;
    if (!std::regex_search(title, m, rate))
        return -1;
    return std::atoi(std::regex_replace(m[1].str(), std::regex(" "), "").c_str());
}

// The title of a second in which the pace changed, too little of it left to count.
bool counting_afresh(const std::string &title)
{
    return title.ends_with("; counting from the change of pace");
}

TEST(WindowPace, TheDisplayPaceTurnsThePictureSmoothlyAndThe486PaceCrawls)
{
    signal(SIGPIPE, SIG_IGN);
    const std::string folder = temp_path("window-pace");
    std::filesystem::create_directories(folder);
    const IndexedImage card = window_card();
    write_bmp(folder + "/card.bmp", card);

    XServer x(1280, 1024);
    LiveProgram program({folder + "/card.bmp"},
                        {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO", "QUILVEN_ASPECT",
                         "QUILVEN_SCALE", "QUILVEN_FULLSCREEN", "QUILVEN_PACE",
                         "QUILVEN_SCREENSHOT=" + folder + "/last.png"},
                        folder);
    const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
    program.type("x"); // the start key from standard input
    x.wait_for_title(window, "quilven - ", TIMEOUT_S);
    const WindowGeometry g = x.geometry(window);
    const WindowGeometry whole{0, 0, g.width, g.height};
    const Picture picture{0, 0, g.width, g.height};

    // Z, then P: the display's pace, one frame a refresh (70 a second).
    x.key(window, "z");
    x.key(window, "p");
    // The first title after P counts only frames at the new pace, or none yet.
    const std::string display_title =
        title_with(x, window, {"quilven - I fixed point, no filter, ", "paced to the display"});
    EXPECT_TRUE(counting_afresh(display_title) || (title_rate(display_title) >= 35 && title_rate(display_title) <= 90))
        << display_title;
    // The captures start once a count at the display's pace is in: the
    // window shows paced pictures by then.
    title_with(x, window, {" fps, paced to the display"});
    std::vector<int> frames;
    std::vector<double> times; // seconds from the first capture's answer
    const std::vector<ScreenCapture> screens = x.captures(window, whole, CAPTURES, APART);
    for (const ScreenCapture &screen : screens) {
        const std::optional<PngImage> frame = frame_shown(screen, picture);
        ASSERT_TRUE(frame) << "capture " << frames.size() << " shows colours that are not the card's";
        frames.push_back(frame_after_z(*frame, card.pixels, frames.empty() ? 0 : frames.back()));
        ASSERT_NE(frames.back(), -1) << "capture " << frames.size() - 1
                                     << " is none of the fixed method's pictures of the " << FRAMES_TOLD_APART
                                     << " frames after Z, from the one before on";
        times.push_back(std::chrono::duration<double>(screen.taken - screens.front().taken).count());
    }
    std::string seen;
    for (size_t i = 0; i < frames.size(); ++i) {
        char at[48];
        std::snprintf(at, sizeof at, " %d@%.0fms", frames[i], times[i] * 1000);
        seen += at;
    }
    SCOPED_TRACE("frames after Z in the captures, at:" + seen);
    std::printf("display pace, frames after Z at each capture:%s\n", seen.c_str());
    // Each capture, at least 50 ms after the one before, shows a newer
    // frame, and no more of them than 90 a second gives in that time (a
    // reader the machine stalled sees a longer gap, never a faster pace).
    for (size_t i = 1; i < frames.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        EXPECT_GE(frames[i] - frames[i - 1], 1) << "capture " << i;
        EXPECT_LE(frames[i] - frames[i - 1], 90 * gap + 2) << "capture " << i << ", " << gap << " s after the one before";
    }
    const double rate = (frames.back() - frames.front()) / times.back(); // 70 a second
    EXPECT_GE(rate, 50);
    EXPECT_LE(rate, 100);
    // A second counted wholly at the display's pace, the captures' second.
    const std::string paced_title = title_with(x, window, {"paced to the display"});
    EXPECT_GE(title_rate(paced_title), 35) << paced_title;
    EXPECT_LE(title_rate(paced_title), 90) << paced_title;

    // Waiting for the retrace the loop rests, with the window refreshing and
    // with its X server frozen, when the retraces go on by the clock: the
    // loop's own thread (the main one) uses at most 0.3 s of processor time
    // a second over 3 s (about 0.03 here; spinning on the status register
    // took a whole core), room for a loaded 2-core machine. The window's
    // drawing is another thread's.
    const double refreshing = cpu_share(program.pid(), 3.0, program.pid());
    x.freeze();
    const double frozen = cpu_share(program.pid(), 3.0, program.pid());
    x.thaw();
    std::printf("display pace, the loop's thread: %.3f s of processor time a second, %.3f frozen\n",
                refreshing, frozen);
    EXPECT_GE(refreshing, 0);
    EXPECT_LE(refreshing, 0.3);
    EXPECT_GE(frozen, 0);
    EXPECT_LE(frozen, 0.3);
    // Once the server is back, the loop keeps to its refresh.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const std::string thawed_title = title_with(x, window, {"paced to the display"});
    EXPECT_GE(title_rate(thawed_title), 35) << thawed_title;
    EXPECT_LE(title_rate(thawed_title), 90) << thawed_title;

    // P again and F: the 486's pace for the floating-point method, ~7 a
    // second, in the title and in the overlay, from a second counted wholly
    // at that setting; and the picture changes about as often.
    x.key(window, "p");
    x.key(window, "f");
    const std::vector<std::string> at_486 = {"quilven - F floating point, no filter, ", "paced to the 486"};
    const std::string first_486 = title_with(x, window, at_486);
    EXPECT_TRUE(counting_afresh(first_486) || (title_rate(first_486) >= 5 && title_rate(first_486) <= 15))
        << first_486;
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const std::string title_486 = title_with(x, window, at_486);
    EXPECT_GE(title_rate(title_486), 6) << title_486;
    EXPECT_LE(title_rate(title_486), 8) << title_486;
    // The overlay's digits go into the frame after the count: one frame later.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::optional<PngImage> frame = frame_shown(x.captures(window, whole, 1, APART)[0], picture);
    ASSERT_TRUE(frame);
    const std::string cells = overlay_cells(*frame);
    EXPECT_GE(std::atoi(cells.c_str()), 6) << cells;
    EXPECT_LE(std::atoi(cells.c_str()), 8) << cells;
    const PictureChanges crawl = x.watch(window, {60 * 4, 480, 200 * 4, 40}, 3.0);
    std::printf("486 pace with F: title \"%s\", overlay \"%s\", %.1f pictures a second\n", title_486.c_str(),
                cells.c_str(), crawl.per_second());
    EXPECT_GE(crawl.per_second(), 5.0);
    EXPECT_LE(crawl.per_second(), 9.0);

    x.key(window, "Escape");
    EXPECT_EQ(program.wait(TIMEOUT_S), 1);
}

} // namespace
