// Decoding a picture file, the host's way: SDL2_image natively
// (host/native/), the browser's own decoders in a page (host/page/).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

struct DecodedPicture {
    uint32_t width = 0, height = 0;
    // width x height pixels of red, green, blue and alpha (alpha not
    // multiplied in), rows top first, in a block of std::malloc's that the
    // caller frees; null when there is no picture.
    uint8_t *rgba = nullptr;
    std::string reason; // why there is none, in one line
};

// Decodes the picture file of the format its header names ("PNG", "JPEG",
// "GIF", "WebP", "TIFF") from where it stands (its start), turned as a
// JPEG's EXIF orientation (1 to 8) says, as a browser shows it.
DecodedPicture decode_with_host(std::FILE *file, const char *format, int orientation);
