// The console: what the program prints with the C runtime (printf and its
// kin, which write to stdout) goes to standard output byte for byte, as it
// always has, and through the BIOS teletype onto the PC's text screen, where
// the window shows it. stdout becomes an unbuffered stream of the PC's own
// for as long as the PC is on, so each print is on both before it returns.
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
