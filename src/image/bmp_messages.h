// What the loader says about the file it was given. Each message is one line
// on the console and ends the program with the failure status, except the
// note on a file cut short, which goes to standard error and lets it load.
#pragma once
#include <cstdint>

// An open that failed with this errno: "does not exist" when nothing has the
// name, else the reason it cannot be read.
[[noreturn]] void end_unopened(const char *path, int error);
// "The file <path> cannot be read: <reason>." for any file there is but the
// program cannot read, whatever the reason.
[[noreturn]] void end_unreadable(const char *path, const char *reason);
// The file is no BMP (start is its first bytes, 0 where it is shorter): one
// that starts with BM has no header after it; any other is no picture of a
// format quilven opens.
[[noreturn]] void end_not_bmp(const char *path, const unsigned char *start);
// A BMP of other bits per pixel; standard error gets them and where to read
// how to convert the picture.
[[noreturn]] void end_not_eight_bit(const char *path, unsigned bits_per_pixel);
[[noreturn]] void end_compression(uint32_t compression);

void note_cut_short(const char *path, uint64_t missing_rows, uint64_t rows);
