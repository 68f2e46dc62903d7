// The program in a real terminal (a pseudo-terminal): keys typed there reach
// it without echo, and the terminal is as it was afterwards, whether the run
// ends with ESC or with Ctrl+C. Waiting for a key costs no processor time,
// and a terminal that goes away ends the run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "process_memory.h"
#include "pty_session.h"

namespace {

const char PROMPT[] = "Press any key (except ESC) to start...";
const char CLOSING[] = "Psst. Testing out";

TEST(TerminalSession, EscEndsTheRunAndTheTerminalIsPutBack)
{
    PtySession s;
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    const termios during = s.modes();
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    s.type("%");
    usleep(200 * 1000);
    s.type("\033"); // a lone ESC, recognised once nothing follows it
    ASSERT_TRUE(s.wait_for(CLOSING)) << s.output;
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(s.output.find('%'), std::string::npos) << "the key was echoed";
    EXPECT_TRUE(same_modes(s.modes(), s.modes_before()));
}

TEST(TerminalSession, CtrlCEndsTheRunAndTheTerminalIsPutBack)
{
    PtySession s;
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    s.type("x");
    usleep(200 * 1000);
    s.type("\003");
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_TRUE(same_modes(s.modes(), s.modes_before()));
}

// The start prompt waits for a key: it sleeps while it does.
TEST(TerminalSession, PromptWaitsWithoutBurningACore)
{
    PtySession s;
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    const double before = s.cpu_seconds();
    usleep(2000 * 1000);
    EXPECT_LT(s.cpu_seconds() - before, 0.2) << "of the 2 s at the prompt";
    s.type("x");
    usleep(200 * 1000);
    s.type("\033");
    EXPECT_EQ(s.wait_exit(), 1 << 8); // exit status 1
}

// Input shaped like the terminal's answers (device attributes, window
// reports, application program commands), typed or pasted while no
// question waits: none of it is kept, and none of it is a key.
TEST(TerminalSession, AnswerShapedInputIsNotKept)
{
    PtySession s;
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    s.type("x");
    usleep(500 * 1000);
    const long before = resident_kb(s.program());
    std::string flood;
    while (flood.size() < 16u << 20)
        flood += "\033[?62;4;22c\033[8;24;80t\033_Gi=31;OK\033\\";
    s.type(flood);
    usleep(500 * 1000);
    const long after = resident_kb(s.program());
    EXPECT_LT(after - before, 4 * 1024) << before << " kB before, " << after << " kB after";
    s.type("\033");
    ASSERT_TRUE(s.wait_for(CLOSING)) << s.output.substr(0, 2000);
    EXPECT_EQ(s.wait_exit(), 1 << 8);
}

// A terminal that is only the program's standard input goes away without a
// SIGHUP reaching it: reads fail from then on, and that is the end of its
// keys, as the end of piped input is. The run ends (ESC) instead of spinning.
TEST(TerminalSession, TerminalGoneWithoutAHangupEndsTheRun)
{
    PtyStart start;
    start.how = PtyStart::STDIN_ONLY;
    PtySession s(start);
    for (int i = 0; i < 600 && s.modes().c_lflag & ECHO; ++i) // raw once it has started
        usleep(50 * 1000);
    s.type("x"); // into the frame loop
    usleep(500 * 1000);
    s.close_terminal();
    const int status = s.wait_exit(30);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

} // namespace
