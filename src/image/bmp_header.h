// Where the parts of an 8-bit BMP lie, as its header says. The common layout
// (a 40-byte info header, 256 colours, pixels at 1078) is one case of it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/bmp_file.h"

constexpr size_t HEADER_BYTES = 54; // the file header and a 40-byte info header

enum BmpCompression : uint32_t { BMP_UNCOMPRESSED = 0, BMP_RLE8 = 1 };

struct BmpLayout {
    uint64_t width, height; // pixels, rows
    bool top_down;          // rows stored top row first (a negative height)
    uint32_t compression;   // BMP_UNCOMPRESSED or BMP_RLE8
    uint64_t colours_at;    // offset of the colour table
    size_t colours;         // table entries, at most 256; the rest are black
    size_t entry_bytes;     // 4: blue, green, red, reserved; 3 after a 12-byte header (no reserved byte)
    uint64_t pixels_at;     // offset of the pixel array, at or behind the table's end
};

// Reads the header into the buffer of HEADER_BYTES (zero-filled; a shorter
// info header, or a file cut short, leaves the rest 0) and says what it
// describes. A file that is no BMP, not 8-bit, or compressed other than with
// RLE8 gets its message and the program ends.
BmpLayout read_header_or_end(BmpFile &file, unsigned char *header);
