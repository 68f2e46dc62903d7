#include "platform/host/stdin/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/host/process_edges.h"

namespace {

struct termios saved, raw;
volatile sig_atomic_t held = 0;   // from the constructor to the destructor
volatile sig_atomic_t raw_on = 0; // the terminal is in raw mode now

void put_back() // async-signal-safe
{
    if (raw_on) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        raw_on = 0;
    }
}

void take_raw()
{
    // TCSANOW keeps what was typed before: early keys stay queued.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
        raw_on = 1;
}

// After a stop, or any continue: raw again, but only in the foreground. In
// the background (the shell's bg) the shell has the terminal, and its own
// modes must stay; fg continues the program again.
void take_again() // async-signal-safe
{
    if (held && tcgetpgrp(STDIN_FILENO) == getpgrp())
        take_raw();
}

} // namespace

RawTerminal::RawTerminal()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0)
        return;
    raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    hold_terminal({put_back, take_again});
    take_raw();
    held = raw_on;
    active_ = raw_on != 0;
}

RawTerminal::~RawTerminal() { release(); }

void RawTerminal::release()
{
    held = 0; // first: a continue signal from here on leaves the terminal as it is
    put_back();
    active_ = false;
}
