// The terminal display with tmux at the far end of a slow link (as ssh in a
// tmux pane: the program's terminal relayed at 1 MB or 250 kB a second,
// with 4 MB held on the way, into the pane, and the pane's keys and
// answers back). tmux answers the display's questions when it reaches
// them, so the display keeps one picture on the way. A key that changes the
// picture (Y, the still view, while it turns after Z) then shows in the
// pane after the picture on the way and its own: within two pictures' time
// of the far end's own pace, measured in the same run. Unpaced, the 4 MB
// held would put it 4 or 16 seconds behind.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "far_link.h"
#include "pty_session.h"
#include "terminal_screen.h"
#include "tmux_far_end.h"

namespace {

using Clock = std::chrono::steady_clock;

const char PROMPT[] = "Press any key (except ESC) to start...";
constexpr int COLS = 200, ROWS = 61;
constexpr int TRIALS = 3;
// The frame-rate digits may change this many cells between two still
// pictures (six digits of 8 x 8 pixels, 30 x 3 cells of the whole picture).
constexpr int DIGITS_CELLS = 100;
// The test machine's share: the pane read every 10 ms or so, keys and
// answers passed on every 5 ms, a loaded processor.
constexpr double SLACK_S = 0.1;

void pause_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The picture's cells in the pane, the status line left out.
std::vector<ScreenCell> picture(const TmuxPane &pane)
{
    TerminalScreen screen(COLS, ROWS);
    screen.feed(pane.capture());
    std::vector<ScreenCell> cells;
    for (int row = 0; row < ROWS - 1; ++row)
        for (int col = 0; col < COLS; ++col)
            cells.push_back(screen.cell(col, row));
    return cells;
}

int differing(const std::vector<ScreenCell> &a, const std::vector<ScreenCell> &b)
{
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

struct Shown {
    double picture_s; // between two pictures at the far end, while turning
    double key_s;     // from the key until the pane shows the still picture
};

// Z, the picture turning for a while, then Y: the pane read until it has
// settled on the still picture, which is then the one looked for in what
// was read.
Shown still_after_turning(TmuxPane &pane, FarLink &link)
{
    pane.send_keys({"Z"});
    pause_s(2.5);
    const double window = 1.5;
    const int pictures = link.pictures_in_last(window);
    pane.send_keys({"Y"});
    const Clock::time_point key = Clock::now();
    std::vector<std::pair<double, std::vector<ScreenCell>>> read;
    while (since(key) < 1.5) {
        read.emplace_back(since(key), picture(pane));
        pause_s(0.01);
    }
    double key_s = -1;
    for (auto at = read.rbegin(); at != read.rend() && differing(at->second, read.back().second) <= DIGITS_CELLS; ++at)
        key_s = at->first;
    return {pictures > 0 ? window / pictures : window, key_s};
}

class TmuxFarEndLink : public testing::TestWithParam<double> {};

TEST_P(TmuxFarEndLink, AKeyShowsWithinTwoPicturesTime)
{
    PtySession session(link_start(COLS, ROWS));
    {
        TmuxFarEnd far(COLS, ROWS);
        FarLink link(session, GetParam(), far.to(), far.from());
        ASSERT_GE(link.seconds_until(PROMPT, 30), 0);
        far.pane().send_keys({"x"});
        pause_s(0.5);
        std::vector<double> behind; // the key's wait, in pictures' time
        for (int trial = 0; trial < TRIALS; ++trial) {
            const Shown shown = still_after_turning(far.pane(), link);
            std::printf("%.0f kB/s: a picture every %.3f s at the far end; Y shown after %.3f s\n",
                        GetParam() / 1e3, shown.picture_s, shown.key_s);
            ASSERT_GE(shown.key_s, 0) << "the pane never settled on the still picture";
            EXPECT_LE(shown.picture_s, 1.0) << "the pictures stopped";
            behind.push_back((shown.key_s - SLACK_S) / shown.picture_s);
        }
        std::sort(behind.begin(), behind.end());
        EXPECT_LE(behind[TRIALS / 2], 2.0) << "Y showed more than two pictures' time late";
        far.pane().send_keys({"Escape"});
        EXPECT_GE(link.seconds_until("Psst. Testing out", 30), 0);
    }
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, TmuxFarEndLink, testing::Values(1e6, 250e3),
                         [](const testing::TestParamInfo<double> &info) {
                             return std::to_string(static_cast<int>(info.param / 1e3)) + "kBps";
                         });

} // namespace
