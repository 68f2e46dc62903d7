// The terminal display at the far end of a slow link (far_link.h: a relay
// that holds 4 MB, a far end that takes 250 kB a second): the display sends
// no more than the far end takes in, so ESC reaches it as the closing text
// soon after, however the far end answers the display's questions (as a
// terminal does, never, twice, cut short, a byte at a time), and with a
// resize meanwhile; pictures keep coming all the while, and the status line
// under them says what the program does and that the picture is the smaller
// one a slow link gets.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <regex>
#include <thread>

#include "far_link.h"
#include "pty_session.h"

namespace {

const char PROMPT[] = "Press any key (except ESC) to start...";
const char CLOSING[] = "Psst. Testing out";
constexpr double RATE = 250000;
constexpr int COLS = 200, ROWS = 61;

void pause_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

class TerminalLink : public testing::TestWithParam<FarAnswers> {};

TEST_P(TerminalLink, EscReachesTheFarEndSoonAndPicturesKeepComing)
{
    PtySession session(link_start(COLS, ROWS));
    {
        FarLink link(session, COLS, ROWS, RATE, GetParam());
        ASSERT_GE(link.seconds_until(PROMPT, 30), 0);
        link.type("x");
        pause_s(0.3);
        link.type("Z");
        pause_s(2);
        session.resize({160, 51});
        pause_s(2);
        EXPECT_GE(link.pictures_in_last(1.5), 1) << "the display stopped";
        if (GetParam() == FarAnswers::AT_ONCE) {
            // The overlay's digits are too small to read there: the status
            // line carries the count.
            const std::string status = link.screen_text(50);
            EXPECT_NE(status.find("slow link: a smaller picture"), std::string::npos) << status;
            EXPECT_TRUE(std::regex_search(status, std::regex("^I fixed point, no filter, [0-9 ]+ fps, "))) << status;
        }
        const size_t before_esc = link.bytes_taken();
        link.type("\033");
        EXPECT_GE(link.seconds_until(CLOSING, 30), 0) << "the closing text never came";
        // How far behind the far end was, in the link's own time: what it
        // took from ESC to the closing text, at its rate, whatever the
        // machine's load made of the wait. Unpaced, the 4 MB the relay
        // holds alone would take 16 s.
        const double behind = static_cast<double>(link.bytes_taken() - before_esc) / RATE;
        EXPECT_LT(behind, GetParam() == FarAnswers::AT_ONCE ? 2 : 6) << "seconds of the link";
    }
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// Paced to the display, the loop waits for the retrace between frames; the
// far end's answers still count when they come, so a fast link gets the
// whole picture, as with pace off.
TEST(TerminalLinkPaced, AFastLinkGetsTheWholePicture)
{
    PtyStart start = link_start(COLS, ROWS);
    start.env.push_back("QUILVEN_PACE=display");
    PtySession session(start);
    {
        FarLink link(session, COLS, ROWS, 1e9, FarAnswers::AT_ONCE);
        ASSERT_GE(link.seconds_until(PROMPT, 30), 0);
        link.type("x");
        pause_s(0.3);
        link.type("Z");
        pause_s(3);
        const std::string status = link.screen_text(ROWS - 1);
        EXPECT_NE(status.find("paced"), std::string::npos) << status;
        EXPECT_EQ(status.find("slow link"), std::string::npos) << status;
        // More than the 10 a second below which the display takes a link
        // for slow, over two seconds, so that one late wake-up of the far
        // end's thread does not decide it.
        EXPECT_GE(link.pictures_in_last(2), 20);
        link.type("\033");
        EXPECT_GE(link.seconds_until(CLOSING, 30), 0);
    }
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A still picture over the slow link costs it only what changes (the frame
// rate's digits, the status line), a few hundred bytes a second: the
// display keeps the picture it has, smaller or whole, rather than drawing
// it anew because the little it sends makes the link look fast or slow.
TEST(TerminalLinkStill, AStillPictureSendsOnlyWhatChanges)
{
    PtySession session(link_start(COLS, ROWS));
    {
        FarLink link(session, COLS, ROWS, RATE, FarAnswers::AT_ONCE);
        ASSERT_GE(link.seconds_until(PROMPT, 30), 0);
        link.type("x");
        pause_s(0.3);
        link.type("Z");
        pause_s(2);
        link.type("Y");
        pause_s(3);
        const size_t before = link.bytes_taken();
        pause_s(12);
        const size_t sent = link.bytes_taken() - before;
        // A whole picture anew is 50 to 200 kB; 12 seconds of digits and
        // status lines are some 5 kB.
        EXPECT_LT(sent, 30000u) << "bytes sent while the picture stood still";
        link.type("\033");
        EXPECT_GE(link.seconds_until(CLOSING, 30), 0);
    }
    const int status = session.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, TerminalLink,
                         testing::Values(FarAnswers::AT_ONCE, FarAnswers::NEVER, FarAnswers::TWICE,
                                         FarAnswers::CUT_SHORT, FarAnswers::SPLIT));

} // namespace
