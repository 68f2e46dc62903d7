// The picture file as the loader reads it: front to back, never seeking. A
// read that fails (not one that finds the end of the file) ends the program
// with the reason.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct BmpFile {
    std::FILE *stream;
    const char *path;
    uint64_t at = 0; // the offset of the next byte; past the end once the file has ended
};

// Reads up to bytes into the buffer and returns how many the file had.
size_t read_bytes(BmpFile &file, unsigned char *into, size_t bytes);
// The next byte, or -1 at the end of the file.
int read_byte(BmpFile &file);
// Moves on to the offset by reading past what lies before it; an offset
// behind the current one stays where it is.
void skip_to(BmpFile &file, uint64_t offset);
