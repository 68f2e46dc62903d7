#include "platform/host/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct termios saved;
volatile sig_atomic_t raw_on = 0;

void restore() // async-signal-safe
{
    if (raw_on) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        raw_on = 0;
    }
}

void enter_raw()
{
    struct termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps what was typed before: early keys stay queued.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
        raw_on = 1;
}

// A fatal signal puts the terminal back, then takes its default course, so
// the parent still sees the process end by that signal.
void on_fatal_signal(int sig)
{
    restore();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Ctrl+Z: hand the terminal back while stopped, take it again on return.
void on_stop_signal(int)
{
    restore();
    signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
}

void on_continue(int)
{
    signal(SIGTSTP, on_stop_signal);
    enter_raw();
}

constexpr int FATAL_SIGNALS[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                 SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGPIPE};

} // namespace

RawTerminal::RawTerminal()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0)
        return;
    for (int sig : FATAL_SIGNALS)
        signal(sig, on_fatal_signal);
    signal(SIGTSTP, on_stop_signal);
    signal(SIGCONT, on_continue);
    enter_raw();
    active_ = raw_on != 0;
}

RawTerminal::~RawTerminal()
{
    if (!active_)
        return;
    restore();
    for (int sig : FATAL_SIGNALS)
        signal(sig, SIG_DFL);
    signal(SIGTSTP, SIG_DFL);
    signal(SIGCONT, SIG_DFL);
}
