// The picture in the terminal, as a user meets it: the built program in a
// pseudo-terminal, whose output a small terminal of the tests decodes back
// to pixels, and in a real terminal (tmux), whose screen capture-pane -e
// reads back with its colours. What the terminal shows is checked against
// the program's own screenshot, and the terminal against what it was before
// the program started, whichever way the run ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "help_keys.h"
#include "png_reader.h"
#include "pty_session.h"
#include "run_program.h"
#include "temp_files.h"
#include "terminal_screen.h"
#include "tmux_pane.h"

namespace {

const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
const std::string START_PROMPT = "Press any key (except ESC) to start...";
constexpr char ENTER_PICTURE[] = "\033[?1049h";
constexpr char LEAVE_PICTURE[] = "\033[?1049l";

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

const std::string NO_DISPLAY_NOTE = "quilven: no display (DISPLAY and WAYLAND_DISPLAY are unset)";

struct Picture {
    int w = 0, h = 0;
    std::vector<int32_t> rgb; // 0xRRGGBB, or DEFAULT_COLOUR
    int32_t at(int x, int y) const { return rgb[static_cast<size_t>(y * w + x)]; }
};

Picture screenshot(const std::string &path)
{
    const PngImage png = read_png(path);
    Picture p{png.width, png.height, {}};
    for (uint8_t index : png.pixels) {
        const auto &c = png.palette[index];
        p.rgb.push_back(c[0] << 16 | c[1] << 8 | c[2]);
    }
    return p;
}

// The part of pixels (w wide) that holds colours the terminal was given:
// the picture, without the bars in the terminal's own background.
Picture coloured_part(const std::vector<int32_t> &pixels, int w)
{
    const int h = static_cast<int>(pixels.size()) / w;
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixels[static_cast<size_t>(y * w + x)] != DEFAULT_COLOUR) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    Picture p{right - left + 1, bottom - top + 1, {}};
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            p.rgb.push_back(pixels[static_cast<size_t>(y * w + x)]);
    return p;
}

// Every pixel within tolerance (per component) of the screenshot's, except
// in the frame-rate corner when skip_fps (the count changes every second).
testing::AssertionResult same_picture(const Picture &shown, const Picture &expected, int tolerance = 0,
                                      bool skip_fps = false)
{
    if (shown.w != expected.w || shown.h != expected.h)
        return testing::AssertionFailure() << "picture of " << shown.w << " x " << shown.h << ", expected "
                                           << expected.w << " x " << expected.h;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < shown.h; ++y)
        for (int x = 0; x < shown.w; ++x) {
            if (skip_fps && y < 8 && x < 48)
                continue;
            const int32_t a = shown.at(x, y), b = expected.at(x, y);
            bool near = a != DEFAULT_COLOUR;
            for (int shift : {16, 8, 0})
                near = near && std::abs((a >> shift & 0xFF) - (b >> shift & 0xFF)) <= tolerance;
            if (!near && wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %06x, expected %06x", x, y, a, b);
                first = text;
            }
        }
    if (wrong > 0)
        return testing::AssertionFailure() << wrong << " pixels differ; " << first;
    return testing::AssertionSuccess();
}

// The terminal display in a terminal of size, drawing colour symbols in
// 24-bit colour unless more says otherwise, the whole picture however fast
// the test's terminal takes it in (under a sanitizer, slowly).
PtyStart display_start(const std::string &shot, PtySize size, const std::vector<std::string> &more = {})
{
    PtyStart start;
    start.env = {"QUILVEN_VIDEO=terminal", "QUILVEN_TERMINAL=blocks", "COLORTERM=truecolor", "QUILVEN_SLOW_LINK=whole",
                 "QUILVEN_SCREENSHOT=" + shot};
    start.env.insert(start.env.end(), more.begin(), more.end());
    start.size = size;
    return start;
}

// The whole run decoded: everything up to the moment the main screen comes
// back, then the rest.
struct Decoded {
    TerminalScreen screen;
    std::vector<ScreenCell> main_before; // the main screen as the picture's screen covered it
    Picture last;                        // the last picture on the picture's screen

    Decoded(const std::string &output, int cols, int rows) : screen(cols, rows)
    {
        const size_t enter = output.find(ENTER_PICTURE);
        const size_t leave = output.rfind(LEAVE_PICTURE);
        if (enter == std::string::npos || leave == std::string::npos)
            return;
        screen.feed(output.substr(0, enter));
        main_before = screen.main_cells();
        screen.feed(output.substr(enter, leave - enter));
        last = coloured_part(screen.half_block_pixels(), cols);
        screen.feed(output.substr(leave));
    }
};

// Past the help screen to the picture's screen.
bool start_picture(PtySession &s)
{
    if (!s.wait_for(START_PROMPT))
        return false;
    s.type("x");
    return s.wait_for(ENTER_PICTURE);
}

// Z, Z and a while: the standard setting, spinning.
void spin_a_while(PtySession &s)
{
    s.read_for(300);
    s.type("Z");
    s.read_for(200);
    s.type("Z");
    s.read_for(1000);
}

// The colours the symbols take: the picture's own in 24-bit colour, or of
// the 256-colour palette's cube and grey ramp one nearest to the
// screenshot's (by the sum of squared differences).
enum class ColourRule { OWN, NEAREST_IN_PALETTE };

struct ColourCase {
    const char *name;
    PtySize size;
    std::vector<std::string> env;
    bool answers_sgr; // the terminal gives back the direct colour it was set to (DECRQSS)
    bool asked;       // so the program asks it whether it takes 24-bit colour
    ColourRule rule;
};

void PrintTo(const ColourCase &c, std::ostream *os) { *os << c.name; }

const std::vector<std::string> NO_COLORTERM = {"QUILVEN_ASPECT=off", "COLORTERM=", "TERM=xterm-256color"};

// With COLORTERM, 24-bit colour; without, a terminal that answers the
// question as one with 24-bit colour does gets it all the same, and one
// that does not answer gets the palette, and no 24-bit colour at all.
const ColourCase COLOUR_CASES[] = {
    {"Colorterm", {324, 104}, {"QUILVEN_ASPECT=off"}, false, false, ColourRule::OWN},
    {"TerminalThatTakesDirectColour", {320, 101}, NO_COLORTERM, true, true, ColourRule::OWN},
    {"TerminalThatDoesNotAnswer", {320, 101}, NO_COLORTERM, false, true, ColourRule::NEAREST_IN_PALETTE},
};

testing::AssertionResult nearest_in_palette(const Picture &shown, const Picture &expected)
{
    if (shown.rgb.size() != expected.rgb.size())
        return testing::AssertionFailure() << "picture of " << shown.w << " x " << shown.h << ", expected "
                                           << expected.w << " x " << expected.h;
    std::vector<int32_t> palette; // the cube, then the grey ramp, as xterm has them
    const int levels[6] = {0, 95, 135, 175, 215, 255};
    for (int n = 0; n < 216; ++n)
        palette.push_back(levels[n / 36] << 16 | levels[n / 6 % 6] << 8 | levels[n % 6]);
    for (int n = 0; n < 24; ++n)
        palette.push_back((8 + 10 * n) * 0x010101);
    const auto distance = [](int32_t a, int32_t b) {
        int sum = 0;
        for (int shift : {16, 8, 0}) {
            const int d = (a >> shift & 0xFF) - (b >> shift & 0xFF);
            sum += d * d;
        }
        return sum;
    };
    int wrong = 0;
    for (size_t i = 0; i < expected.rgb.size(); ++i) {
        int nearest = INT32_MAX;
        for (int32_t entry : palette)
            nearest = std::min(nearest, distance(entry, expected.rgb[i]));
        const bool in_palette = std::find(palette.begin(), palette.end(), shown.rgb[i]) != palette.end();
        if (!in_palette || distance(shown.rgb[i], expected.rgb[i]) != nearest)
            ++wrong;
    }
    if (wrong > 0)
        return testing::AssertionFailure() << wrong << " pixels are not the palette's nearest colour";
    return testing::AssertionSuccess();
}

class TerminalColours : public testing::TestWithParam<ColourCase> {};

// After Z, Z and a while, the last picture the terminal got is the one the
// screenshot keeps, every cell two pixels, in the colours the case's rule
// gives. A spinning picture changes every frame of the loop's thousands a
// second; the terminal gets at most 30 of them a second.
TEST_P(TerminalColours, DecodedPictureIsTheScreenshot)
{
    const ColourCase &c = GetParam();
    const std::string shot = temp_path(std::string(c.name) + ".png");
    PtyStart start = display_start(shot, c.size, c.env);
    start.answers_sgr = c.answers_sgr;
    PtySession s(start);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(start_picture(s)) << s.output;
    spin_a_while(s);
    const std::chrono::duration<double> run = std::chrono::steady_clock::now() - started;
    s.type("\033");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);

    EXPECT_EQ(s.output.find("\033P$qm\033\\") != std::string::npos, c.asked) << "the colour question";
    const Decoded d(s.output, c.size.cols, c.size.rows);
    EXPECT_GT(d.screen.frames(), 5);
    // and the last one, drawn as the picture's screen is left
    EXPECT_LE(d.screen.frames(), 30 * run.count() + 3) << "frames in " << run.count() << " s";
    if (c.rule == ColourRule::OWN) {
        EXPECT_TRUE(same_picture(d.last, screenshot(shot)));
    } else {
        EXPECT_TRUE(nearest_in_palette(d.last, screenshot(shot)));
        const std::string picture = s.output.substr(s.output.find(ENTER_PICTURE));
        EXPECT_EQ(picture.find("8;2;"), std::string::npos) << "a direct colour";
    }
    EXPECT_FALSE(d.screen.alternate());
    EXPECT_TRUE(d.screen.cursor_visible());
    EXPECT_NE(s.output.find("Psst. Testing out", s.output.rfind(LEAVE_PICTURE)), std::string::npos)
        << "the closing text is printed on the main screen";
    EXPECT_TRUE(same_modes(s.modes(), s.modes_before()));
}

INSTANTIATE_TEST_SUITE_P(Colours, TerminalColours, testing::ValuesIn(COLOUR_CASES),
                         [](const testing::TestParamInfo<ColourCase> &info) {
                             return std::string(info.param.name);
                         });

// A still picture costs only the cells that change (the frame rate, once a
// second), and Alt+Enter, which a terminal sends as ESC and Enter at once,
// is no ESC: the run goes on.
TEST(TerminalDisplay, StillPictureSendsOnlyWhatChangesAndAltEnterGoesOn)
{
    const std::string shot = temp_path("still.png");
    PtySession s(display_start(shot, {320, 101}, {"QUILVEN_ASPECT=off"}));
    ASSERT_TRUE(start_picture(s)) << s.output;
    s.read_for(500);
    const size_t first_start = s.output.find("\033[?2026h");
    const size_t first_end = s.output.find("\033[?2026l", first_start);
    ASSERT_NE(first_end, std::string::npos);
    const size_t whole_picture = first_end - first_start;

    s.type("\033\r");
    s.read_for(500);
    EXPECT_TRUE(s.running()) << "Alt+Enter ended the run";
    s.type("Y");
    s.read_for(500);
    const size_t before = s.output.size();
    s.read_for(1500);
    const size_t still = s.output.size() - before;
    EXPECT_LT(still, whole_picture / 10)
        << "a still picture sent " << still << " bytes in 1.5 s; the whole " << whole_picture;
    s.type("\033");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(same_picture(Decoded(s.output, 320, 101).last, screenshot(shot)));
}

// Where the terminal shows images, the picture is real pixels: a sixel
// image with every pixel of the screenshot repeated to the largest whole
// multiple that fits (the colour registers are in percent, so within 1.5 of
// 255), or the frame itself as a kitty image spread over the picture's cells.
TEST(TerminalDisplay, ImagesAreTheScreenshot)
{
    for (const char *kind : {"sixel", "kitty"}) {
        SCOPED_TRACE(kind);
        const std::string shot = temp_path(std::string(kind) + ".png");
        // 800 x 480 pixels: room for twice the frame, 640 x 400 in 80 x 25 cells.
        PtySession s(display_start(shot, {100, 30, 8, 16},
                                   {"QUILVEN_ASPECT=off", std::string("QUILVEN_TERMINAL=") + kind}));
        ASSERT_TRUE(start_picture(s)) << s.output;
        spin_a_while(s);
        s.type("\033");
        const int status = s.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);

        TerminalScreen screen(100, 30, 8, 16);
        screen.feed(s.output.substr(0, s.output.rfind(LEAVE_PICTURE)));
        const Picture expected = screenshot(shot);
        if (std::string(kind) == "sixel") {
            const Picture shown = coloured_part(screen.image_pixels(), 800);
            Picture doubled{640, 400, {}};
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 640; ++x)
                    doubled.rgb.push_back(expected.at(x / 2, y / 2));
            EXPECT_TRUE(same_picture(shown, doubled, 1));
        } else {
            ASSERT_FALSE(screen.kitty_images().empty());
            const KittyImage &last = screen.kitty_images().back();
            EXPECT_EQ(last.format, 24);
            EXPECT_EQ(last.cols, 80);
            EXPECT_EQ(last.rows, 25);
            ASSERT_EQ(last.payload.size(), size_t{320 * 200 * 3});
            // Deflated (o=z): the picture's few colours in large areas take a fraction of its pixels' bytes.
            EXPECT_LT(last.sent, last.payload.size() / 2);
            Picture shown{last.w, last.h, {}};
            for (size_t i = 0; i < last.payload.size(); i += 3)
                shown.rgb.push_back(static_cast<uint8_t>(last.payload[i]) << 16 |
                                    static_cast<uint8_t>(last.payload[i + 1]) << 8 |
                                    static_cast<uint8_t>(last.payload[i + 2]));
            EXPECT_TRUE(same_picture(shown, expected));
        }
    }
}

// A terminal that reports cells or a size no terminal has, in its answer to
// CSI 16 t or through the kernel: the sizes are bounded (cells up to 256
// pixels, pixels up to 3840 x 2400 in all), so the sixel image is no larger
// than that and ESC ends the run as ever.
TEST(TerminalDisplay, SizesBeyondAnyTerminalAreBounded)
{
    const struct {
        std::string answer; // to CSI 16 t
        PtySize size;
    } cases[] = {
        {"\033[6;99999;99999t", {80, 24}},
        {"\033[6;2000;2000t", {80, 24}},
        {"\033[6;9;99999999t", {80, 24}},
        {"\033[6;9;99999999999999999999t", {80, 24}},
        {"", {1, 2, 65535, 32767}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.empty() ? "TIOCSWINSZ" : c.answer.substr(1));
        PtySession s(display_start(temp_path("bounded.png"), c.size, {"QUILVEN_TERMINAL=sixel"}));
        ASSERT_TRUE(s.wait_for("\033[16t\033[c")) << s.output;
        s.type(c.answer + "\033[?62;4c");
        ASSERT_TRUE(start_picture(s)) << s.output;
        s.read_for(500);
        s.type("\033");
        const int status = s.wait_exit(60);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        int images = 0;
        for (size_t at = s.output.find("q\"1;1;"); at != std::string::npos;
             at = s.output.find("q\"1;1;", at + 1), ++images) {
            int w = 0, h = 0;
            ASSERT_EQ(std::sscanf(s.output.c_str() + at, "q\"1;1;%d;%d", &w, &h), 2);
            EXPECT_LE(w, 3840);
            EXPECT_LE(h, 2400);
        }
        EXPECT_GT(images, 0);
    }
}

// However the run ends while the picture is shown, and after a resize, the
// terminal has its modes, its main screen and its cursor back.
TEST(TerminalDisplay, ResizeAndSignalsLeaveTheTerminalAsItWas)
{
    const struct {
        const char *how;
        int sig;
        bool typed; // Ctrl+C typed, else the signal sent
    } cases[] = {
        {"Ctrl+C", SIGINT, true},
        {"SIGTERM", SIGTERM, false},
        {"SIGHUP", SIGHUP, false},
        {"SIGSEGV", SIGSEGV, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        const std::string shot = temp_path("signal.png");
        // In a sanitizer's build its own handler would take the SIGSEGV sent.
        PtySession s(display_start(
            shot, {100, 31}, {"ASAN_OPTIONS=handle_segv=0", "TSAN_OPTIONS=handle_segv=0:halt_on_error=1"}));
        ASSERT_TRUE(start_picture(s)) << s.output;
        s.read_for(300);
        const size_t resized_at = s.output.size();
        s.resize({200, 61});
        s.read_for(400);
        const size_t back_at = s.output.size();
        s.resize({100, 31});
        s.read_for(400);
        if (c.typed)
            s.type("\003");
        else
            kill(s.program(), c.sig);
        const int status = s.wait_exit();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.sig);

        TerminalScreen screen(100, 31);
        screen.feed(s.output.substr(0, s.output.find(ENTER_PICTURE)));
        const std::vector<ScreenCell> main_before = screen.main_cells();
        const int cursor_col = screen.cursor_col(), cursor_row = screen.cursor_row();
        screen.feed(s.output.substr(s.output.find(ENTER_PICTURE), resized_at - s.output.find(ENTER_PICTURE)));
        // 4:3 in 100 x 31 cells, one row for the status line, two pixels a cell: 60 pixels tall, so 80 wide.
        Picture fitted = coloured_part(screen.half_block_pixels(), 100);
        EXPECT_EQ(fitted.w, 80);
        EXPECT_EQ(fitted.h, 60);
        TerminalScreen large(200, 61);
        large.feed(s.output.substr(0, back_at));
        // 200 x 61 cells: 120 pixels tall, so 160 wide.
        fitted = coloured_part(large.half_block_pixels(), 200);
        EXPECT_EQ(fitted.w, 160);
        EXPECT_EQ(fitted.h, 120);

        screen.feed(s.output.substr(resized_at));
        EXPECT_FALSE(screen.alternate());
        EXPECT_TRUE(screen.cursor_visible());
        EXPECT_TRUE(screen.main_cells() == main_before) << "the main screen changed";
        EXPECT_EQ(screen.cursor_col(), cursor_col);
        EXPECT_EQ(screen.cursor_row(), cursor_row);
        EXPECT_TRUE(same_modes(s.modes(), s.modes_before()));
    }
}

// A terminal without escape sequences (TERM dumb, unset or empty) and no
// display: the run is the headless one, and the terminal gets nothing but
// the program's text, with the one note saying what to set for a picture:
// no question, no picture, no clear, not one ESC. QUILVEN_VIDEO=terminal is
// honoured all the same, as the user's own word on the terminal.
TEST(TerminalDisplay, TerminalWithoutEscapesGetsTextAlone)
{
    const std::string NOTE = NO_DISPLAY_NOTE + ", and the terminal cannot show pictures (";
    const struct {
        std::vector<std::string> env;
        std::string note; // "" for none
        bool picture;
    } cases[] = {
        {{"TERM=dumb", "QUILVEN_VIDEO"}, NOTE + "TERM=dumb); running headless (set DISPLAY for a window, or set TERM", false},
        {{"TERM", "QUILVEN_VIDEO"}, NOTE + "TERM is unset); running headless", false},
        {{"TERM=", "QUILVEN_VIDEO"}, NOTE + "TERM is unset); running headless", false},
        {{"TERM=dumb", "QUILVEN_VIDEO=none"}, "", false},
        {{"TERM=dumb", "QUILVEN_VIDEO=terminal", "QUILVEN_TERMINAL=blocks"}, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.env[0] + " " + c.env[1]);
        PtyStart start;
        start.env = {"DISPLAY", "WAYLAND_DISPLAY", "QUILVEN_TERMINAL"};
        start.env.insert(start.env.end(), c.env.begin(), c.env.end());
        PtySession s(start);
        ASSERT_TRUE(s.wait_for(START_PROMPT)) << s.output;
        s.type("x");
        s.read_for(1500);
        s.type("\x1b");
        const int status = s.wait_exit();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_NE(s.output.find("Psst. Testing out"), std::string::npos) << s.output;
        EXPECT_EQ(s.output.find(ENTER_PICTURE) != std::string::npos, c.picture);
        if (!c.picture) {
            EXPECT_EQ(std::count(s.output.begin(), s.output.end(), '\x1b'), 0) << s.output;
        }
        const std::string any_note = "quilven: ";
        if (c.note.empty()) {
            EXPECT_EQ(s.output.find(any_note), std::string::npos) << s.output;
            continue;
        }
        const size_t at = s.output.find(c.note);
        EXPECT_NE(at, std::string::npos) << s.output;
        EXPECT_EQ(s.output.find(any_note, at + 1), std::string::npos) << "a second note:\n" << s.output;
    }
}

// In tmux, as a user over SSH meets it: no display, so the picture is in
// the terminal by default, with the note about it under the help screen,
// once in all the pane holds, scrollback included; what the pane shows is the screenshot but for the frame
// rate, which goes on counting; a resize fits the picture anew; Alt+Enter
// goes on; ESC leaves the main screen and the cursor as they were.
int count_of(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(TerminalDisplay, InTmuxByDefaultWithoutDisplay)
{
    const std::string shot = temp_path("tmux.png");
    TmuxPane pane({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QUILVEN_VIDEO", "-u",
                   "QUILVEN_TERMINAL", "COLORTERM=truecolor", "QUILVEN_ASPECT=off", "QUILVEN_SLOW_LINK=whole",
                   "QUILVEN_SCREENSHOT=" + shot, QUILVEN_BINARY, SAMPLE},
                  320, 101);
    std::string help;
    for (int tries = 0; tries < 300 && help.find(START_PROMPT) == std::string::npos; ++tries) {
        pause_ms(100);
        help = pane.text();
    }
    ASSERT_NE(help.find(START_PROMPT), std::string::npos) << help;
    EXPECT_NE(help.find(NO_DISPLAY_NOTE), std::string::npos) << "the note was wiped:\n" << help;

    pane.send_keys({"x"});
    pause_ms(500);
    pane.send_keys({"Z"});
    pause_ms(200);
    pane.send_keys({"Z"});
    pause_ms(500);
    pane.send_keys({"M-Enter"});
    pause_ms(300);
    pane.send_keys({"W"}); // the picture stays as it is
    pause_ms(1000);
    EXPECT_EQ(pane.query("#{alternate_on} #{cursor_flag}"), "1 0");
    TerminalScreen shown(320, 101);
    shown.feed(pane.capture());
    const Picture before_resize = coloured_part(shown.half_block_pixels(), 320);

    pane.resize(200, 61);
    pause_ms(500);
    TerminalScreen smaller(200, 61);
    smaller.feed(pane.capture());
    const Picture fitted = coloured_part(smaller.half_block_pixels(), 200);
    EXPECT_EQ(fitted.w, 192); // square pixels: 120 pixels tall, 192 wide
    EXPECT_EQ(fitted.h, 120);
    pane.resize(320, 101);
    pause_ms(500);

    pane.send_keys({"Escape"});
    ASSERT_EQ(pane.wait_exit(), 1) << pane.text();
    EXPECT_EQ(pane.query("#{alternate_on} #{cursor_flag}"), "0 1");
    EXPECT_TRUE(same_picture(before_resize, screenshot(shot), 0, true));
    const std::string closing = pane.text();
    EXPECT_NE(closing.find("Psst. Testing out"), std::string::npos) << closing;
    const std::string all = pane.text_with_history();
    EXPECT_EQ(count_of(all, NO_DISPLAY_NOTE), 1) << all;
}

// The key card in tmux, as a user meets it: at the start prompt the pane's
// title says how to get it and F1 shows it on a screen of its own, F1 again
// gives back the help screen as it was; over the picture it is text cells,
// every key as --help lists it, the keys in force in reverse video, what is
// in force in words; it follows a key; F1 goes to no one else (the title
// keeps its method, filter and pace); F1 again brings the picture back. The
// screenshot is a run's without F1.
TEST(TerminalDisplay, F1ShowsTheKeyCardInTmux)
{
    const std::string shot = temp_path("card.png");
    TmuxPane pane({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QUILVEN_VIDEO=terminal", "QUILVEN_TERMINAL=blocks",
                   "COLORTERM=truecolor", "QUILVEN_ASPECT=off", "QUILVEN_SLOW_LINK=whole", "QUILVEN_SCREENSHOT=" + shot,
                   QUILVEN_BINARY, SAMPLE},
                  320, 101);
    const auto wait_for = [&](const std::function<bool(const std::string &)> &shown) {
        std::string text = pane.text();
        for (int tries = 0; tries < 300 && !shown(text); ++tries) {
            pause_ms(100);
            text = pane.text();
        }
        EXPECT_TRUE(shown(text)) << text;
        return text;
    };
    const auto has = [](const std::string &part) {
        return [part](const std::string &text) { return text.find(part) != std::string::npos; };
    };
    const std::vector<std::string> key_lines = help_key_lines();
    ASSERT_EQ(key_lines.size(), 20u);
    const auto whole_card = [&](const std::string &text) {
        return std::all_of(key_lines.begin(), key_lines.end(),
                           [&](const std::string &line) { return text.find(line) != std::string::npos; });
    };
    const auto reversed = [&] {
        std::string marked;
        const std::string capture = pane.capture();
        for (size_t at = capture.find("\033[7m"); at != std::string::npos; at = capture.find("\033[7m", at + 1))
            marked += capture[at + 4];
        return marked;
    };

    const std::string prompt = wait_for(has(START_PROMPT));
    std::string prompt_title = pane.query("#{pane_title}");
    for (int tries = 0; tries < 100 && prompt_title != "quilven (F1: all keys)"; ++tries) {
        pause_ms(50); // the display's next refresh
        prompt_title = pane.query("#{pane_title}");
    }
    EXPECT_EQ(prompt_title, "quilven (F1: all keys)");
    pane.send_keys({"F1"});
    wait_for(whole_card);
    EXPECT_EQ(pane.query("#{alternate_on}"), "1");
    EXPECT_EQ(reversed(), ""); // nothing in force before the loop runs
    pane.send_keys({"F1"});
    EXPECT_EQ(wait_for([&](const std::string &text) { return text == prompt; }), prompt);
    EXPECT_EQ(pane.query("#{alternate_on}"), "0");

    pane.send_keys({"x"});
    pause_ms(500);
    pane.send_keys({"y"});
    pause_ms(1500); // a second's title
    pane.send_keys({"F1"});
    wait_for([&](const std::string &text) {
        return whole_card(text) && text.find(" quilven: all keys (marked: in force now)") != std::string::npos &&
               text.find(" Now: I fixed point, grayscale, no filter, pace off, scale 1.00, no spin") !=
                   std::string::npos;
    });
    EXPECT_EQ(reversed(), "IGN");
    pane.send_keys({"c"});
    pane.send_keys({"b"});
    wait_for(has(" Now: I fixed point, colour, colour bilinear, pace off, scale 1.00, no spin"));
    EXPECT_EQ(reversed(), "ICB");
    pause_ms(1200);
    const std::string title = pane.query("#{pane_title}");
    EXPECT_TRUE(std::regex_match(title, std::regex("quilven - I fixed point, colour bilinear, [0-9 ]+ fps, pace off")))
        << title;
    pane.send_keys({"F1"});
    wait_for([&](const std::string &text) { return text.find("quilven: all keys") == std::string::npos; });
    pause_ms(300);
    TerminalScreen shown(320, 101);
    shown.feed(pane.capture());
    const Picture picture = coloured_part(shown.half_block_pixels(), 320);

    pane.send_keys({"Escape"});
    ASSERT_EQ(pane.wait_exit(), 1) << pane.text();
    EXPECT_TRUE(same_picture(picture, screenshot(shot), 0, true));
    const std::string plain_shot = temp_path("card-plain.png");
    ASSERT_EQ(run_program({SAMPLE}, "xycb\033", {"QUILVEN_VIDEO=none", "QUILVEN_SCREENSHOT=" + plain_shot}).status,
              1);
    EXPECT_TRUE(same_picture(screenshot(shot), screenshot(plain_shot), 0, true));
}

} // namespace
