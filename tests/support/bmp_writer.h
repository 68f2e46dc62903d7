// Writes an IndexedImage as an 8-bit BMP. By default in the common layout
// quilven has always read: 14-byte file header, 40-byte info header,
// 256-entry colour table, pixel rows from offset 1078, bottom row first, each
// padded to a multiple of 4 bytes. BmpFields bends the file the way the
// loader's tests need: a known filler value, raw header fields, a file cut
// short, and the other layouts of the same picture (header sizes, shorter
// tables, rows top first, a gap before the pixels, data in place of the rows).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indexed_image.h"

struct BmpFields {
    uint8_t filler = 0;                     // the bytes that pad each row up to the stride
    uint16_t bits_per_pixel = 8;            // offsets 28-29 (24-25 after a 12-byte header)
    std::optional<uint32_t> width_field{};  // offsets 18-21; the image's width when unset
    std::optional<uint32_t> height_field{}; // offsets 22-25; the image's height when unset
    std::optional<size_t> truncate_at{};    // keep only this many bytes of the file

    // 12: 16-bit width and height, 3-byte colours, no more fields. 16 to 39:
    // the 40-byte header's fields as far as they go. Beyond 40 the extra
    // bytes (masks, colour space) are written as 0xA5.
    uint32_t info_header = 40;
    int colours = 256;                                // table entries written, the first of the image's
    std::optional<uint32_t> colours_used_field{};     // offsets 46-49; 256, or the entries written when fewer
    bool top_down = false;                            // rows top first, and the height's sign says so
    size_t gap = 0;                                   // bytes (0x5A) between the table and the pixels
    std::optional<uint32_t> pixels_at_field{};        // offsets 10-13; where the pixels are when unset
    uint32_t compression = 0;                         // offsets 30-33
    std::optional<std::vector<uint8_t>> pixel_data{}; // written in place of the rows (RLE8 data, say)
};

// Row length in the file: the width rounded up to a multiple of 4.
size_t bmp_stride(int width);

// The file's bytes. The pixel rows always follow the image itself, whatever
// the header fields say.
std::vector<uint8_t> encode_bmp(const IndexedImage &image, const BmpFields &fields = {});

// The bytes into a file; throws std::runtime_error when it cannot be written.
void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes);

// encode_bmp into a file; throws std::runtime_error when it cannot be written.
void write_bmp(const std::string &path, const IndexedImage &image, const BmpFields &fields = {});
