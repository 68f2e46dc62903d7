// RLE8, the run-length coding of 8-bit BMPs: runs of one index, end of line,
// end of bitmap, a delta that moves on, and absolute runs of literal indices.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/bmp_file.h"

// Decodes from the file into stored rows of stride bytes, zero-filled before:
// what lies past a row's width or past the last row is dropped, never written,
// and what the data skips (a delta, an early end) stays 0. Returns how many
// rows the data reaches, all of them unless the file ends first.
uint64_t decode_rle8(BmpFile &file, unsigned char *pixels, uint64_t width, size_t stride, uint64_t rows);
