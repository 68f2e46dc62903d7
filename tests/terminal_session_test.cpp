// The program in a real terminal (a pseudo-terminal): keys typed there reach
// it without echo, and the terminal is as it was afterwards, whether the run
// ends with ESC or with Ctrl+C.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

} // namespace
