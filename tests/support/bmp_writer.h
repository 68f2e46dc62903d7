// Writes an IndexedImage as the 8-bit BMP layout quilven reads: 14-byte file
// header, 40-byte info header, 256-entry colour table, pixel rows from offset
// 1078, bottom row first, each padded to a multiple of 4 bytes. BmpFields
// bends the file the way the loader's tests need: a known filler value, raw
// header fields, a file cut short.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "indexed_image.h"

struct BmpFields {
    uint8_t filler = 0;                   // the bytes that pad each row up to the stride
    uint16_t bits_per_pixel = 8;          // offsets 28-29
    std::optional<uint32_t> width_field;  // offsets 18-21; the image's width when unset
    std::optional<uint32_t> height_field; // offsets 22-25; the image's height when unset
    std::optional<size_t> truncate_at;    // keep only this many bytes of the file
};

// Row length in the file: the width rounded up to a multiple of 4.
size_t bmp_stride(int width);

// The file's bytes. The pixel rows always follow the image itself, whatever
// the header fields say.
std::vector<uint8_t> encode_bmp(const IndexedImage &image, const BmpFields &fields = {});

// encode_bmp into a file; throws std::runtime_error when it cannot be written.
void write_bmp(const std::string &path, const IndexedImage &image, const BmpFields &fields = {});
