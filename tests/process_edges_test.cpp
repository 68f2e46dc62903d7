// The edges of the process in a real terminal: every signal whose default
// ends the program puts the terminal back and ends it by that signal, a
// signal its parent left ignored stays ignored, and Ctrl+Z stops a shell's
// job and gives the terminal back, but leaves a program that no shell
// controls running as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pty_session.h"

namespace {

const char PROMPT[] = "Press any key (except ESC) to start...";
const char CLOSING[] = "Psst. Testing out";

bool raw(const termios &t) { return !(t.c_lflag & ICANON) && !(t.c_lflag & ECHO); }

// Waits up to seconds for the program's /proc state to be (or stop being) state.
bool wait_for_state(const PtySession &s, char state, bool wanted, int seconds = 10)
{
    for (int i = 0; i < seconds * 20; ++i) {
        if ((s.state() == state) == wanted)
            return true;
        usleep(50 * 1000);
    }
    return false;
}

void expect_normal_end(PtySession &s)
{
    s.type("x");
    usleep(200 * 1000);
    s.type("\033");
    ASSERT_TRUE(s.wait_for(CLOSING)) << s.output;
    const int status = s.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(same_modes(s.modes(), s.modes_before())) << "the terminal was not put back";
}

TEST(ProcessEdges, EverySignalThatEndsTheProgramPutsTheTerminalBackAndEndsItSoToo)
{
    std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
    for (int sig : {SIGRTMIN, SIGRTMIN + 7, SIGRTMAX})
        signals.push_back(sig);
    // In a build with AddressSanitizer its own handlers would take a SIGSEGV,
    // SIGBUS or SIGFPE sent from outside for a fault of the program's.
    PtyStart start;
    start.env = {"ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
    for (int sig : signals) {
        SCOPED_TRACE(std::string("signal ") + std::to_string(sig) + " " + strsignal(sig));
        PtySession s(start);
        ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
        ASSERT_TRUE(raw(s.modes()));
        kill(s.program(), sig);
        const int status = s.wait_exit(30);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(same_modes(s.modes(), s.modes_before())) << "the terminal was left raw";
    }
}

// nohup, or a shell's background job, leaves these ignored: they stay so.
TEST(ProcessEdges, SignalsInheritedAsIgnoredStayIgnored)
{
    PtyStart start;
    start.ignored = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGTSTP};
    PtySession s(start);
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    for (int sig : start.ignored)
        kill(s.program(), sig);
    s.type("\003\034\032"); // Ctrl+C, Ctrl+\, Ctrl+Z from the terminal too
    usleep(300 * 1000);
    EXPECT_TRUE(wait_for_state(s, 'T', false, 1)) << "stopped";
    EXPECT_TRUE(raw(s.modes()));
    expect_normal_end(s);
}

// A shell's job: Ctrl+Z stops it with the terminal put back for the shell,
// and continuing it takes the terminal again.
TEST(ProcessEdges, CtrlZStopsAShellJobWithTheTerminalPutBack)
{
    PtyStart start;
    start.how = PtyStart::SHELL_JOB;
    PtySession s(start);
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    s.type("\032");
    ASSERT_TRUE(wait_for_state(s, 'T', true)) << "not stopped";
    EXPECT_TRUE(same_modes(s.modes(), s.modes_before())) << "stopped with the terminal raw";
    kill(s.program(), SIGCONT);
    ASSERT_TRUE(wait_for_state(s, 'T', false));
    for (int i = 0; i < 100 && !raw(s.modes()); ++i)
        usleep(20 * 1000);
    EXPECT_TRUE(raw(s.modes())) << "not raw again after continuing";
    expect_normal_end(s);
}

// Run directly by tmux, xterm -e or ssh -t, no shell can continue the
// program, and the kernel drops the stop: the program goes on as it was,
// the terminal raw, and ESC acts at once.
TEST(ProcessEdges, CtrlZWhereNoShellControlsTheProgramLeavesItRunningAsItWas)
{
    PtySession s;
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    s.type("\032");
    usleep(300 * 1000);
    EXPECT_NE(s.state(), 'T');
    EXPECT_TRUE(raw(s.modes())) << "the terminal went back to line mode";
    expect_normal_end(s);
}

// A soft limit on processor time (the loop uses a whole core) ends the run
// by SIGXCPU, with the terminal put back.
TEST(ProcessEdges, ProcessorTimeLimitEndsTheRunWithTheTerminalPutBack)
{
    PtyStart start;
    start.shell_before = "ulimit -S -t 1";
    PtySession s(start);
    ASSERT_TRUE(s.wait_for(PROMPT)) << s.output;
    s.type("x");
    const int status = s.wait_exit(60);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGXCPU);
    EXPECT_TRUE(same_modes(s.modes(), s.modes_before())) << "the terminal was left raw";
}

} // namespace
