// quilven's window in a real X server (Xvfb), driven with real key events
// (xdotool) and looked at from the server's side (ImageMagick's import):
// its size, its picture, its keys, F12, Alt+Enter and the close button.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "bmp_writer.h"
#include "help_keys.h"
#include "platform/host/console_font.h"
#include "live_program.h"
#include "png_reader.h"
#include "pty_session.h"
#include "run_program.h"
#include "temp_files.h"
#include "weston.h"
#include "window_card.h"
#include "x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int TIMEOUT_S = 120; // generous: CI machines can be slow
const char CLOSING[] = "Psst. Testing out the original code";

// Frame pixels whose index these tests know without the program: after X
// (any key starts) and Y (scale 1, angle 0, no spin) the view window shows
// the card straight, window pixel (x, y) the texel at row y + 28, column
// x + 28; the palette strip shows index i + 64 * band in row 16 + i; and
// columns 260 on stay 0. -1 for every other pixel.
int known_index(int col, int row)
{
    if (col >= 60 && col < 260)
        return card_index(row + 28, col - 60 + 28);
    if (col < 32 && row >= 16 && row < 80)
        return row - 16 + col / 8 * 64;
    if (col >= 260)
        return 0;
    return -1;
}

// The frames-per-second figure changes once a second: not compared.
bool fps_figure(int col, int row) { return row < 8 && col < 48; }

// Frame pixels for which colour_of gives a colour that the screen does not
// show at that pixel's middle.
int mismatches(const ScreenCapture &screen, const Picture &p,
               const std::function<std::optional<std::array<uint8_t, 3>>(int, int)> &colour_of)
{
    int bad = 0;
    for (int row = 0; row < 200; ++row)
        for (int col = 0; col < 320; ++col)
            if (const auto want = colour_of(col, row); want && !near(sample(screen, p, col, row), *want))
                ++bad;
    return bad;
}

std::optional<std::array<uint8_t, 3>> known_colour(int col, int row)
{
    const int k = known_index(col, row);
    return k < 0 ? std::nullopt : std::optional(card_colour(k));
}

// The whole frame on the screen as the program's own picture (saved) has
// it: the blend strip, the label and the empty panel included.
void expect_frame_as_saved(const ScreenCapture &screen, const Picture &p, const PngImage &saved)
{
    EXPECT_EQ(mismatches(screen, p,
                         [&](int col, int row) -> std::optional<std::array<uint8_t, 3>> {
                             if (fps_figure(col, row))
                                 return std::nullopt;
                             return saved.palette[saved.pixels[row * 320 + col]];
                         }),
              0)
        << "frame pixels the screen shows otherwise than the screenshot";
}

// Captures the screen until the still picture after Y is on it, so that a
// slow machine (or a window that presents seldom) only takes longer.
ScreenCapture capture_still_picture(const XServer &x, const Picture &p)
{
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    for (;;) {
        ScreenCapture screen = x.capture();
        const int bad = mismatches(screen, p, known_colour);
        if (bad == 0 || Clock::now() > deadline) {
            EXPECT_EQ(bad, 0) << "frame pixels the screen does not show as the card gives them";
            return screen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void expect_known_pixels(const PngImage &png, const std::string &what)
{
    ASSERT_EQ(png.width, 320) << what;
    ASSERT_EQ(png.height, 200) << what;
    ASSERT_EQ(png.palette.size(), 256u) << what;
    int bad = 0;
    for (int row = 0; row < 200; ++row)
        for (int col = 0; col < 320; ++col)
            if (const int k = known_index(col, row); k >= 0 && png.pixels[row * 320 + col] != k)
                ++bad;
    EXPECT_EQ(bad, 0) << what << ": pixels that differ from the card";
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(png.palette[static_cast<size_t>(k)], card_colour(k)) << what << ": palette entry " << k;
}

// ESC typed in the terminal while the display does not answer (frozen
// with freeze(true), continued with freeze(false)): the run ends within 2 s
// (the window's thread is given 1 s to close; the rest is margin for a
// loaded machine), with the closing text, and the terminal's modes are put
// back while the display is still frozen. The wait status.
int end_while_frozen(PtySession &pty, const std::function<void(bool)> &freeze)
{
    freeze(true);
    pty.read_for(500); // the window's thread now waits for an answer
    const auto esc = Clock::now();
    pty.type("\x1b");
    while (pty.running() && Clock::now() - esc < std::chrono::seconds(2))
        pty.read_for(20);
    const double took = std::chrono::duration<double>(Clock::now() - esc).count();
    const bool modes_back = same_modes(pty.modes(), pty.modes_before());
    freeze(false);
    const int status = pty.wait_exit(TIMEOUT_S);
    EXPECT_LT(took, 2.0) << "the run ended " << took << " s after ESC";
    EXPECT_TRUE(modes_back) << "the terminal was still raw 2 s after ESC";
    EXPECT_NE(pty.output.find(CLOSING), std::string::npos) << pty.output;
    return status;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        signal(SIGPIPE, SIG_IGN); // a program that has ended does not take the test with it
        folder_ = temp_path(::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        bmp_ = folder_ + "/card.bmp";
        write_bmp(bmp_, window_card());
    }

    // The program as a user with a display starts it (nothing set but
    // DISPLAY), once its frame loop runs (or at the start prompt).
    std::unique_ptr<LiveProgram> start(const XServer &x, std::vector<std::string> env = {},
                                       bool into_loop = true)
    {
        env.insert(env.end(), {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO",
                               "QUILVEN_SCREENSHOT=" + folder_ + "/last.png"});
        for (const char *unset : {"QUILVEN_ASPECT", "QUILVEN_SCALE", "QUILVEN_FULLSCREEN"})
            if (std::none_of(env.begin(), env.end(),
                             [&](const std::string &e) { return e.starts_with(unset); }))
                env.push_back(unset);
        auto program = std::make_unique<LiveProgram>(std::vector<std::string>{bmp_}, env, folder_);
        if (!into_loop) {
            x.wait_for_window("quilven", TIMEOUT_S);
            return program;
        }
        program->type("x"); // the start key from standard input
        // The window is open from power-on: a key sent to it before the loop
        // runs could reach the start prompt ahead of that "x". The title
        // names the method once the loop has run a second.
        x.wait_for_title(x.wait_for_window("quilven", TIMEOUT_S), "quilven - ", TIMEOUT_S);
        return program;
    }

    void expect_normal_end(LiveProgram &program)
    {
        EXPECT_EQ(program.wait(TIMEOUT_S), 1);
        EXPECT_NE(program.out().find(CLOSING), std::string::npos) << program.out();
    }

    std::string folder_, bmp_;
};

// The frame on the screen and in the screenshots; F12 takes the first free
// number: a second F12 adds quilven-0003.png beside a file that was there
// before and a symbolic link that leads nowhere, which is a taken name
// too, never written through.
TEST_F(Window, ShowsTheFrameAndTakesItsKeys)
{
    std::filesystem::create_symlink("nowhere.png", folder_ + "/quilven-0001.png");
    std::ofstream(folder_ + "/quilven-0002.png") << "taken";
    XServer x(1280, 1024);
    auto program = start(x);
    const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
    const WindowGeometry g = x.geometry(window);
    EXPECT_EQ(g.width, 1280); // 4 x 320 x 240: the largest 4:3 multiple on 1280 x 1024
    EXPECT_EQ(g.height, 960);

    x.key(window, "y");
    const Picture picture{g.x, g.y, g.width, g.height};
    const ScreenCapture screen = capture_still_picture(x, picture); // F12 keeps what the window shows

    x.key(window, "F12");
    const PngImage saved = wait_for_png(folder_ + "/quilven-0000.png");
    EXPECT_EQ(saved.bit_depth, 8);
    expect_known_pixels(saved, "F12 screenshot");
    x.key(window, "F12");
    expect_known_pixels(wait_for_png(folder_ + "/quilven-0003.png"), "second F12 screenshot");

    x.key(window, "Escape");
    expect_normal_end(*program);
    EXPECT_EQ(program->err(), "quilven: screenshot saved as quilven-0000.png\n"
                              "quilven: screenshot saved as quilven-0003.png\n");
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ + "/quilven-0001.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder_ + "/nowhere.png")));
    std::ifstream taken(folder_ + "/quilven-0002.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(taken), {}), "taken");
    const PngImage last = read_png(folder_ + "/last.png");
    expect_known_pixels(last, "QUILVEN_SCREENSHOT");

    expect_frame_as_saved(screen, picture, last);
}

// The first size for the screen and the settings (a scale too large for the
// screen reduced, with a note), and every way a user ends the run while the
// window is open.
TEST_F(Window, FirstSizeAndEveryWayToEnd)
{
    enum End { CLOSE_BUTTON, ESC_IN_WINDOW, ESC_ON_STDIN };
    const struct {
        int screen_w, screen_h;
        std::vector<std::string> env;
        int w, h;
        End end;
        std::string err = "";
    } cases[] = {
        {1280, 1024, {}, 1280, 960, CLOSE_BUTTON},
        {1280, 1024, {"QUILVEN_ASPECT=off"}, 1280, 800, ESC_ON_STDIN},
        {1280, 1024, {"QUILVEN_SCALE=2"}, 640, 480, ESC_IN_WINDOW},
        {800, 600, {}, 640, 480, CLOSE_BUTTON},
        {1280,
         1024,
         {"QUILVEN_SCALE=50"},
         1280,
         960,
         ESC_IN_WINDOW,
         "quilven: QUILVEN_SCALE=50 does not fit the screen (1280 x 1024); using 4\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h) +
                     (c.env.empty() ? "" : " " + c.env[0]));
        XServer x(c.screen_w, c.screen_h);
        auto program = start(x, c.env);
        const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
        const WindowGeometry g = x.geometry(window);
        EXPECT_EQ(g.width, c.w);
        EXPECT_EQ(g.height, c.h);
        if (c.end == CLOSE_BUTTON)
            x.close_window(window);
        else if (c.end == ESC_IN_WINDOW)
            x.key(window, "Escape");
        else
            program->type("\x1b");
        expect_normal_end(*program);
        EXPECT_EQ(program->err(), c.err);
    }
}

// A display that goes away (the server ended, or the window's connection
// cut by another client) ends the run as ESC does: one line that says so,
// the screenshot written, at the start prompt as in the loop.
TEST_F(Window, ALostDisplayEndsTheRunAsEscDoes)
{
    enum Loss { SERVER_ENDS, CLIENT_KILLED };
    for (const Loss loss : {SERVER_ENDS, CLIENT_KILLED}) {
        for (const bool in_loop : {false, true}) {
            SCOPED_TRACE(std::string(loss == SERVER_ENDS ? "server ends" : "client killed") +
                         (in_loop ? ", in the loop" : ", at the start"));
            std::filesystem::remove(folder_ + "/last.png");
            XServer x(800, 600);
            auto program = start(x, {}, in_loop);
            const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
            if (loss == SERVER_ENDS)
                x.stop();
            else
                x.kill_client(window);
            EXPECT_EQ(program->wait(TIMEOUT_S), 1);
            EXPECT_EQ(program->err(), "quilven: the window's display is lost (the connection to the X "
                                      "server is broken); ending as after ESC\n");
            EXPECT_NE(program->out().find(CLOSING), std::string::npos) << program->out();
            EXPECT_TRUE(std::filesystem::is_regular_file(folder_ + "/last.png"));
        }
    }
}

// A display that stops answering (its server stopped, as a server that
// hangs) does not hold the end; the status is the run's own: 1, or 2 where
// the screenshot could not be written.
TEST_F(Window, AFrozenDisplayDoesNotHoldTheEnd)
{
    for (const bool screenshot_fails : {false, true}) {
        SCOPED_TRACE(screenshot_fails ? "the screenshot cannot be written" : "the screenshot written");
        XServer x(800, 600);
        const std::string screenshot = folder_ + (screenshot_fails ? "/missing/last.png" : "/last.png");
        PtyStart start;
        start.args = {bmp_};
        start.env = {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO", "QUILVEN_ASPECT",
                     "QUILVEN_SCALE", "QUILVEN_SCREENSHOT=" + screenshot};
        PtySession pty(start);
        ASSERT_TRUE(pty.wait_for("to start...", TIMEOUT_S)) << pty.output;
        pty.type("xy"); // into the loop, the still picture
        x.wait_for_title(x.wait_for_window("quilven", TIMEOUT_S), "quilven - ", TIMEOUT_S);
        const int status = end_while_frozen(pty, [&](bool frozen) { frozen ? x.freeze() : x.thaw(); });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), screenshot_fails ? 2 : 1);
        if (screenshot_fails)
            EXPECT_NE(pty.output.find("quilven: cannot write screenshot "), std::string::npos) << pty.output;
        else
            expect_known_pixels(read_png(screenshot), "QUILVEN_SCREENSHOT");
    }
}

// Desktop fullscreen from the start, the picture letterboxed in it with
// black above and below, and Alt+Enter back to the window and out again,
// the picture right each way: with a window manager, which gives
// fullscreen, and on a bare X server, where the window covers the screen
// itself.
TEST_F(Window, FullscreenLetterboxesAndAltEnterToggles)
{
    for (const bool window_manager : {true, false}) {
        SCOPED_TRACE(window_manager ? "with a window manager" : "without a window manager");
        XServer x(1280, 1024, window_manager);
        auto program = start(x, {"QUILVEN_FULLSCREEN=1"});
        const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
        const auto wait_for_size = [&](int w, int h) {
            const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
            WindowGeometry g = x.geometry(window);
            while ((g.width != w || g.height != h) && Clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                g = x.geometry(window);
            }
            EXPECT_EQ(g.width, w);
            EXPECT_EQ(g.height, h);
            return g;
        };
        const WindowGeometry full = wait_for_size(1280, 1024);

        x.key(window, "y");
        const ScreenCapture screen = capture_still_picture(x, {full.x, full.y + 32, 1280, 960});
        for (const int row : {0, 31, 992, 1023})
            for (const int col : {0, 640, 1279})
                EXPECT_EQ(std::vector<uint8_t>(screen.at(col, row), screen.at(col, row) + 3),
                          (std::vector<uint8_t>{0, 0, 0}))
                    << "letterbox at " << col << "," << row;

        x.key(window, "alt+Return");
        const WindowGeometry windowed = wait_for_size(1280, 960);
        capture_still_picture(x, {windowed.x, windowed.y, windowed.width, windowed.height});
        x.key(window, "alt+Return");
        const WindowGeometry again = wait_for_size(1280, 1024);
        capture_still_picture(x, {again.x, again.y + 32, 1280, 960});

        x.key(window, "Escape");
        expect_normal_end(*program);
        expect_known_pixels(read_png(folder_ + "/last.png"), "QUILVEN_SCREENSHOT");
    }
}

// The text a text screen of `rows` rows shows in picture p, read cell by
// cell: the ink at the middle of each of its 8 x 16 pixels (where the
// smoothing to the window's size takes less than half from a neighbour)
// against the glyphs of the console font; '?' for a cell that is none of
// them. With marked given, a cell whose glyph shows dark on light counts
// too, and marked gets 'm' for it (' ' for the others).
std::vector<std::string> text_shown(const ScreenCapture &screen, const Picture &p, int rows,
                                    std::vector<std::string> *marked = nullptr)
{
    const ConsoleFont &font = console_font();
    std::vector<std::string> text;
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int col = 0; col < 80; ++col) {
            ConsoleFont::Glyph seen{};
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x) {
                    const uint8_t *rgb = screen.at(p.x + (2 * (col * 8 + x) + 1) * p.w / 1280,
                                                   p.y + (2 * (row * 16 + y) + 1) * p.h / (32 * rows));
                    if (rgb[0] > 0x55 && rgb[1] > 0x55 && rgb[2] > 0x55)
                        seen[y] |= 0x80 >> x;
                }
            ConsoleFont::Glyph inverse = seen;
            for (uint8_t &bits : inverse)
                bits = static_cast<uint8_t>(~bits);
            char c = '?', mark = ' ';
            for (int a = ' '; a < 127; ++a) {
                if (font.glyph(static_cast<unsigned char>(a)) == seen)
                    c = static_cast<char>(a);
                else if (marked && a != ' ' && font.glyph(static_cast<unsigned char>(a)) == inverse)
                    c = static_cast<char>(a), mark = 'm';
            }
            line += c;
            if (marked) {
                marked->resize(static_cast<size_t>(row) + 1);
                marked->back() += mark;
            }
        }
        text.push_back(line);
    }
    return text;
}

// The rows a PC's teletype leaves after text printed since a clear, with
// those kept above the screen: lines broken after 80 characters, padded with
// spaces; at least the screen's 25, at most the last 50.
std::vector<std::string> rows_of_text(const std::string &text)
{
    std::vector<std::string> rows{""};
    for (const char c : text) {
        if (c == '\n') {
            rows.emplace_back();
            continue;
        }
        if (rows.back().size() == 80)
            rows.emplace_back();
        rows.back() += c;
    }
    if (rows.back().size() == 80)
        rows.emplace_back();
    while (rows.size() > 50)
        rows.erase(rows.begin());
    for (std::string &row : rows)
        row.resize(80, ' ');
    if (rows.size() < 25)
        rows.resize(25, std::string(80, ' '));
    return rows;
}

// Reads the window's text until it is what want_now gives, for as long as a
// slow machine needs; want_now is asked anew each time, as what the window
// should show may grow with what the program writes meanwhile.
void expect_text(const XServer &x, const Picture &p, const std::function<std::vector<std::string>()> &want_now)
{
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    std::vector<std::string> want = want_now();
    std::vector<std::string> seen = text_shown(x.capture(), p, static_cast<int>(want.size()));
    while (seen != want && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        want = want_now();
        seen = text_shown(x.capture(), p, static_cast<int>(want.size()));
    }
    for (size_t row = 0; row < want.size(); ++row)
        EXPECT_EQ(seen[row], want[row]) << "text row " << row;
}

void expect_text(const XServer &x, const Picture &p, const std::vector<std::string> &want)
{
    expect_text(x, p, [&] { return want; });
}

// As from a desktop launcher: standard input /dev/null, or closed (which
// must read as /dev/null: the X connection would otherwise take descriptor
// 0 and be read as keys). The window shows the help screen as standard
// output has it, every row of it, and stays at the prompt; a key in the
// window starts the loop, ESC in the window ends it, and the window then
// holds the closing text, saying so on its last line, until a key.
TEST_F(Window, WithoutATerminalTheWindowIsTheConsole)
{
    for (const Stdin input : {Stdin::DEV_NULL, Stdin::CLOSED}) {
        SCOPED_TRACE(input == Stdin::DEV_NULL ? "stdin /dev/null" : "stdin closed");
        XServer x(1280, 1024);
        LiveProgram program({bmp_},
                            {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO",
                             "QUILVEN_SCREENSHOT", "QUILVEN_ASPECT", "QUILVEN_SCALE", "QUILVEN_FULLSCREEN"},
                            folder_, input);
        const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
        const WindowGeometry g = x.geometry(window);
        const Picture picture{g.x, g.y, g.width, g.height};
        const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
        while (!program.out().ends_with("to start...\n") && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The help screen, whole, as the text mode set before it left the
        // screen: its title line wraps, so its second row is "ilven developers".
        const std::string help = program.out().substr(program.out().rfind("QUILVEN 3.1 - "));
        const std::vector<std::string> want = rows_of_text(help);
        ASSERT_EQ(want.size(), 26u) << help; // 25 rows and the one the cursor is on
        EXPECT_EQ(want[1], "ilven developers" + std::string(64, ' '));
        expect_text(x, picture, want);
        const std::string at_prompt = program.out();
        EXPECT_TRUE(at_prompt.ends_with("to start...\n")) << at_prompt;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(program.out(), at_prompt) << "no key was typed";
        if (HasFailure())
            return; // the window did not show the console: typing into it proves nothing

        x.key(window, "x");
        x.wait_for_title(window, "quilven - ", TIMEOUT_S); // the loop counts its first second
        x.key(window, "Escape");
        while (program.out().find(CLOSING) == std::string::npos && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The text mode set before the closing text cleared the screen;
        // what follows the closing text comes a moment after it.
        expect_text(x, picture, [&] {
            const std::string out = program.out();
            return rows_of_text(out.substr(out.rfind("QUILVEN 3.1 was written")) +
                                "\nPress a key or close the window to end.");
        });
        x.key(window, "space");
        expect_normal_end(program);
        EXPECT_EQ(program.err(), "");
    }
}

// Launched the same way on a file that is not there: the window holds the
// load error, whole, until a key, and the run ends as a failure.
TEST_F(Window, WithoutATerminalALoadErrorStaysUntilAKey)
{
    XServer x(1280, 1024);
    LiveProgram program({folder_ + "/missing.bmp"},
                        {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO", "QUILVEN_SCREENSHOT",
                         "QUILVEN_ASPECT", "QUILVEN_SCALE", "QUILVEN_FULLSCREEN"},
                        folder_, Stdin::DEV_NULL);
    const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
    const WindowGeometry g = x.geometry(window);
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    while (program.out().find("does not exist.\n") == std::string::npos && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string out = program.out();
    EXPECT_NE(out.find("The file " + folder_ + "/missing.bmp does not exist."), std::string::npos) << out;
    expect_text(x, {g.x, g.y, g.width, g.height},
                rows_of_text(out + "\nPress a key or close the window to end."));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(x.name(window), "quilven") << "the window is still there, at the text";
    x.key(window, "space");
    EXPECT_EQ(program.wait(TIMEOUT_S), 2);
    EXPECT_EQ(program.out(), out);
}

// The key card as the window shows it: its rows from the heading on, read
// from the screen until they are the rows want (a slow machine takes its
// time), and which characters are marked (dark on light).
struct CardShown {
    std::vector<std::string> rows, marked;
};

CardShown card_shown(const XServer &x, const Picture &p, int text_rows, const std::vector<std::string> &want)
{
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    for (;;) {
        CardShown card;
        const std::vector<std::string> text = text_shown(x.capture(), p, text_rows, &card.marked);
        const auto top = std::find_if(text.begin(), text.end(),
                                      [](const std::string &row) { return row.starts_with(" quilven: all keys"); });
        const auto from = static_cast<size_t>(top - text.begin());
        card.rows.assign(top, text.end());
        card.marked.erase(card.marked.begin(), card.marked.begin() + static_cast<std::ptrdiff_t>(from));
        card.rows.resize(want.size());
        card.marked.resize(want.size());
        if (card.rows == want || Clock::now() > deadline) {
            for (size_t row = 0; row < want.size(); ++row)
                EXPECT_EQ(card.rows[row], want[row]) << "card row " << row;
            return card;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// What a card row marks: the row's keys that are among keys, each where
// --help puts it in the row's keys column.
std::string marks_at(const std::string &row, const std::vector<std::string> &keys)
{
    std::string marks(row.size(), ' ');
    const std::string column = keys_of(row);
    for (size_t at = 0; at < column.size();) {
        const size_t end = std::min(column.find(", ", at), column.size());
        if (std::find(keys.begin(), keys.end(), column.substr(at, end - at)) != keys.end())
            marks.replace(1 + at, end - at, end - at, 'm');
        at = end + 2;
    }
    return marks;
}

// F1 shows the key card over the picture: the heading, every key as --help
// lists it, and what is in force in words, the keys in force marked; it
// follows the keys (C, B, F). F1 reaches the loop as no key: the title
// names the same method, filter and pace. F12 and QUILVEN_SCREENSHOT keep
// the program's picture while the card is on; F1 again shows the picture
// as before. At the start prompt the title says how to get the card, and
// F1 shows it over the help screen.
TEST_F(Window, F1ShowsTheKeyCardOverThePictureAndScreenshotsStayTheProgramsOwn)
{
    std::vector<std::string> key_lines = help_key_lines();
    ASSERT_EQ(key_lines.size(), 20u);
    for (std::string &line : key_lines)
        line.resize(80, ' ');
    const auto card_rows = [&](const std::string &heading, const std::vector<std::string> &now) {
        std::vector<std::string> rows{heading + std::string(80 - heading.size(), ' ')};
        rows.insert(rows.end(), key_lines.begin(), key_lines.end());
        if (!now.empty())
            rows.push_back(std::string(80, ' '));
        for (const std::string &line : now)
            rows.push_back(line + std::string(80 - line.size(), ' '));
        return rows;
    };

    XServer x(1280, 1024);
    auto program = start(x, {}, false);
    const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
    EXPECT_EQ(x.wait_for_title(window, "quilven (", TIMEOUT_S), "quilven (F1: all keys)");
    const WindowGeometry g = x.geometry(window);
    const Picture picture{g.x, g.y, g.width, g.height};
    x.key(window, "F1");
    // Over the help screen, kept rows and all: no marks before the loop runs.
    const CardShown at_prompt = card_shown(x, picture, 26, card_rows(" quilven: all keys", {}));
    for (const std::string &row : at_prompt.marked)
        EXPECT_EQ(row, std::string(80, ' '));
    x.key(window, "F1");
    program->type("x");
    const std::string title = x.wait_for_title(window, "quilven - ", TIMEOUT_S);
    x.key(window, "y");
    capture_still_picture(x, picture);

    x.key(window, "F1");
    const std::string heading = " quilven: all keys (marked: in force now)";
    CardShown card = card_shown(x, picture, 25,
                                card_rows(heading, {" Now: I fixed point, grayscale, no filter, pace off, scale 1.00, no spin"}));
    for (size_t row = 0; row < key_lines.size(); ++row)
        EXPECT_EQ(card.marked[row + 1], marks_at(key_lines[row], {"I", "G", "N"})) << key_lines[row];
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // a second's title with the card on
    const std::regex same_view("quilven - I fixed point, no filter, [0-9 ]+ fps, pace off");
    EXPECT_TRUE(std::regex_match(title, same_view)) << title;
    EXPECT_TRUE(std::regex_match(x.name(window), same_view)) << x.name(window);
    x.key(window, "F12");
    expect_known_pixels(wait_for_png(folder_ + "/quilven-0000.png"), "F12 with the card on");

    x.key(window, "c");
    x.key(window, "b");
    x.key(window, "f");
    card = card_shown(x, picture, 25,
                      card_rows(heading, {" Now: F floating point, colour, colour bilinear, pace off, scale 1.00, no spin"}));
    for (size_t row = 0; row < key_lines.size(); ++row)
        EXPECT_EQ(card.marked[row + 1], marks_at(key_lines[row], {"F", "C", "B"})) << key_lines[row];
    x.key(window, "F1");
    x.key(window, "i");
    x.key(window, "n");
    x.key(window, "g");
    capture_still_picture(x, picture); // the picture as before, the card gone
    x.key(window, "F1");
    card_shown(x, picture, 25,
               card_rows(heading, {" Now: I fixed point, grayscale, no filter, pace off, scale 1.00, no spin"}));
    x.key(window, "Escape");
    expect_normal_end(*program);
    expect_known_pixels(read_png(folder_ + "/last.png"), "QUILVEN_SCREENSHOT with the card on");
}

// On Wayland: weston with its X11 backend, its output the whole screen of
// an Xvfb of the test's own, and quilven as a new user on a Wayland desktop
// starts it (DISPLAY unset, WAYLAND_DISPLAY set), the window fullscreen so
// that the picture covers the output. Keys come from standard input, as
// much the PC's keyboard as the window: key events sent into weston's own
// window on the X server reach a client only through weston's seat and its
// focus, which these tests leave aside.
constexpr int OUTPUT_W = 1280, OUTPUT_H = 960;
const Picture OUTPUT{0, 0, OUTPUT_W, OUTPUT_H}; // the 4:3 picture fills it

// weston on x, or none, with the test skipped, saying why, where it cannot
// start here. weston draws a pointer of its own where the X pointer is
// over its output: it rests in the top left corner, over the frame rate's
// figure, which no check compares.
std::unique_ptr<Weston> weston_on(const XServer &x)
{
    x.move_pointer(2, 2);
    try {
        return std::make_unique<Weston>(x, OUTPUT_W, OUTPUT_H);
    } catch (const std::runtime_error &e) {
        [&] { GTEST_SKIP() << e.what(); }();
        return nullptr;
    }
}

class WindowOnWayland : public Window {
protected:
    std::vector<std::string> env(const Weston &weston) const
    {
        std::vector<std::string> env = weston.client_env();
        env.insert(env.end(), {"QUILVEN_VIDEO", "QUILVEN_FULLSCREEN=1", "QUILVEN_ASPECT", "QUILVEN_SCALE",
                               "QUILVEN_SCREENSHOT=" + folder_ + "/last.png"});
        return env;
    }
};

// The window shows the frame, whole, the title names the method (as the
// client asks the compositor: libwayland's log of its requests), keys
// start the loop, stop the picture and end the run, and the screenshot
// is the picture shown.
TEST_F(WindowOnWayland, ShowsTheFrameAndTakesKeys)
{
    XServer x(OUTPUT_W, OUTPUT_H);
    const std::unique_ptr<Weston> weston = weston_on(x);
    if (!weston)
        return;
    std::vector<std::string> with_log = env(*weston);
    with_log.push_back("WAYLAND_DEBUG=client");
    LiveProgram program({bmp_}, with_log, folder_);
    program.type("xy");
    const ScreenCapture screen = capture_still_picture(x, OUTPUT);
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    const std::string title = ".set_title(\"quilven - I fixed point, no filter, ";
    while (program.err().find(title) == std::string::npos && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(program.err().find(title), std::string::npos) << "no title naming the method";
    program.type("\x1b");
    expect_normal_end(program);
    EXPECT_EQ(program.err().find("quilven:"), std::string::npos) << program.err();
    const PngImage last = read_png(folder_ + "/last.png");
    expect_known_pixels(last, "QUILVEN_SCREENSHOT");
    expect_frame_as_saved(screen, OUTPUT, last);
}

// The compositor going away ends the run as a lost X display does: one
// line that says so, the screenshot written, at the start prompt as in the
// loop.
TEST_F(WindowOnWayland, ALostCompositorEndsTheRunAsEscDoes)
{
    for (const bool in_loop : {false, true}) {
        SCOPED_TRACE(in_loop ? "in the loop" : "at the start");
        std::filesystem::remove(folder_ + "/last.png");
        XServer x(OUTPUT_W, OUTPUT_H);
        const std::unique_ptr<Weston> weston = weston_on(x);
        if (!weston)
            return;
        LiveProgram program({bmp_}, env(*weston), folder_);
        if (in_loop) {
            program.type("xy");
            capture_still_picture(x, OUTPUT);
        } else {
            // The window is open before the help screen is printed.
            const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
            while (!program.out().ends_with("to start...\n") && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        weston->stop();
        EXPECT_EQ(program.wait(TIMEOUT_S), 1);
        EXPECT_EQ(program.err(), "quilven: the window's display is lost (the connection to the Wayland "
                                 "compositor is broken); ending as after ESC\n");
        EXPECT_NE(program.out().find(CLOSING), std::string::npos) << program.out();
        EXPECT_TRUE(std::filesystem::is_regular_file(folder_ + "/last.png"));
    }
}

// A compositor that stops answering does not hold the end either.
TEST_F(WindowOnWayland, AFrozenCompositorDoesNotHoldTheEnd)
{
    XServer x(OUTPUT_W, OUTPUT_H);
    const std::unique_ptr<Weston> weston = weston_on(x);
    if (!weston)
        return;
    PtyStart start;
    start.args = {bmp_};
    start.env = env(*weston);
    PtySession pty(start);
    ASSERT_TRUE(pty.wait_for("to start...", TIMEOUT_S)) << pty.output;
    pty.type("xy");
    capture_still_picture(x, OUTPUT);
    const int status = end_while_frozen(pty, [&](bool frozen) { frozen ? weston->freeze() : weston->thaw(); });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    expect_known_pixels(read_png(folder_ + "/last.png"), "QUILVEN_SCREENSHOT");
}

// The free-memory and free-stack figures differ from run to run.
std::string without_figures(const std::string &out)
{
    static const std::regex figures("Memory [0-9]+\\. Stack [0-9]+\\.");
    return std::regex_replace(out, figures, "Memory M. Stack S.");
}

// An X display's socket that takes connections and never answers.
class SilentDisplay {
public:
    SilentDisplay() : number_(std::to_string(5000 + getpid() % 1000))
    {
        std::filesystem::create_directories("/tmp/.X11-unix");
        path_ = "/tmp/.X11-unix/X" + number_;
        std::filesystem::remove(path_);
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(fd_, 8) != 0)
            throw std::runtime_error("cannot listen on " + path_);
    }
    ~SilentDisplay()
    {
        close(fd_);
        std::filesystem::remove(path_);
    }
    std::string display() const { return ":" + number_; }

private:
    std::string number_, path_;
    int fd_ = -1;
};

// Without a display the run is the headless one, with one line on stderr
// that says why and what to set: no display named, none there, and one
// that never answers (the run goes on after a few seconds).
TEST(WindowFallback, NoDisplayGivesOneNoteAndTheHeadlessRun)
{
    const std::string bmp = temp_path("fallback.bmp");
    write_bmp(bmp, window_card());
    const RunResult headless = run_program({bmp}, "x\x1b");
    ASSERT_EQ(headless.status, 1);
    const SilentDisplay silent;
    const struct {
        std::vector<std::string> env;
        std::string note;
    } cases[] = {
        {{"QUILVEN_VIDEO", "DISPLAY", "WAYLAND_DISPLAY"}, "no display"},
        {{"QUILVEN_VIDEO=window", "DISPLAY", "WAYLAND_DISPLAY"}, "no display"},
        {{"QUILVEN_VIDEO", "DISPLAY=:65000", "WAYLAND_DISPLAY"}, "cannot start SDL video"},
        {{"QUILVEN_VIDEO", "DISPLAY=" + silent.display(), "WAYLAND_DISPLAY"},
         "the display does not answer (waited 5 s)"},
    };
    for (const auto &c : cases) {
        const RunResult r = run_program({bmp}, "x\x1b", c.env);
        SCOPED_TRACE(c.env[0] + " " + c.env[1]);
        EXPECT_EQ(r.status, headless.status);
        EXPECT_EQ(without_figures(r.out), without_figures(headless.out));
        EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("running headless"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.back(), '\n');
    }
}

} // namespace
