// The console: what the program prints with the C runtime (printf and its
// kin, which write to stdout) goes to standard output byte for byte, as it
// always has, and through the BIOS teletype onto the PC's text screen, where
// the window shows it. stdout becomes an unbuffered stream of the PC's own
// for as long as the PC is on, so each print is on both before it returns.
//
// A write that standard output does not take (a full disk, an I/O error) is
// not lost without a word: at the process's end, as the GNU tools do it,
// report_lost_output says so on standard error.
#pragma once
#include <cstdio>

class Scanout;

class Console {
public:
    explicit Console(Scanout &screen);
    ~Console(); // stdout is the process's own stream again
    Console(const Console &) = delete;
    Console &operator=(const Console &) = delete;

private:
    FILE *original_;
    FILE *stream_;
};

// At the process's end (native): whether standard output, the console's or
// the process's own stream (--help and --version print with the PC off),
// failed to take something. When it did, standard error gets the console's
// last line, where it was lost and the run ends with a failure (the one-line
// messages of start-up), then "quilven: standard output: " and the error.
bool report_lost_output(bool failure_end);
