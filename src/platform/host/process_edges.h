// The edges of the process, owned in one place: how it starts and every way
// it ends.
//
// At the process's start, before main and so before anything opens a file,
// a standard descriptor (0, 1, 2) found closed is opened on /dev/null, so
// that no file opened later takes its number; a closed standard output is
// then one that takes everything, as /dev/null does. At power-on the signals
// are taken over: every signal whose default ends the process, and the stop
// (Ctrl+Z) and continue signals. A signal the parent left ignored (nohup, a
// shell's background job) stays ignored.
//
// Whatever changes the terminal (raw keys, a picture on the alternate screen)
// holds it through hold_terminal: how to put it back, and how to take it
// again. Putting back runs on every way out: a return from main, exit(), and
// every signal whose default ends the process, which then goes on to end it
// by that same signal. A return from main and exit() then say what standard
// output did not take (console.h), and the status becomes the failure's
// where it did. A stop puts back, stops, and takes again after it;
// where the kernel drops the stop (a process group that no shell controls:
// a command run directly by tmux, xterm -e or ssh -t) the program goes on as
// it was.
#pragma once
#include <signal.h>

struct TerminalHold {
    // Both run from signal handlers: async-signal-safe calls only (tcsetattr,
    // write() of prepared bytes), and harmless when there is nothing to do.
    void (*put_back)();
    // After a stop, and on every continue signal, also while the process is
    // in the background: each checks that its terminal is its own again.
    void (*take_again)();
};

struct ProcessEdges {
    ProcessEdges(); // at power-on, before anything else
};

// Holds are put back in the reverse order of their calls.
void hold_terminal(TerminalHold hold);

// Something the user asked for could not be done (a screenshot): a normal
// end, status 1, becomes status 2, so that a script can tell.
void fail_at_normal_end();

// Keeps the status exit() is given, for end_now. Called once the PC has
// been made, after its power-off is registered: exit's handlers run last
// first, so this one runs before the PC powers off.
void keep_exit_status();

// Ends the process at once, from inside exit(), without what is left of
// its clean-up: for a power-off that would otherwise wait as long as a
// display that does not answer. Standard output and error are flushed, the
// terminal is put back, and the status is the one exit() was given (with
// fail_at_normal_end's change); 2, a failure, before exit() began.
[[noreturn]] void end_now();

// While one lives, on its thread, a write past the file-size limit (ulimit
// -f) fails with EFBIG, and one into a pipe or FIFO whose reader has gone
// with EPIPE, instead of ending the process by SIGXFSZ or SIGPIPE, so that
// the writer can clean up and say so.
class WriteSignalsAsErrors {
public:
    WriteSignalsAsErrors();
    ~WriteSignalsAsErrors();
    WriteSignalsAsErrors(const WriteSignalsAsErrors &) = delete;
    WriteSignalsAsErrors &operator=(const WriteSignalsAsErrors &) = delete;

private:
    sigset_t unblock_; // those of them this thread did not block before
};
