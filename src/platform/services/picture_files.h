// Pictures in the formats cameras, phones and the web save them (PNG, JPEG,
// GIF, WebP, TIFF): what their headers say, decoding them, and what makes
// one into a picture of 256 colours. The host decodes (SDL2_image natively,
// the browser's own decoders in a page); the scaling (stb_image_resize) and
// the choice of colours (libimagequant) are the same in both builds, so a
// picture both decode alike gives the same bytes in both.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// What the start of a picture file says, read before anything is decoded.
struct PictureHeader {
    const char *format = nullptr; // "PNG", "JPEG", "GIF", "WebP", "TIFF", "AVIF"; null for none of them
    bool decodable = false;       // false for a format this build has no decoder for (AVIF)
    bool sized = false;           // whether the header gives the size: false when cut short or damaged
    uint64_t width = 0,
             height = 0; // as shown: a JPEG's orientation tag turned, a GIF's larger of screen and frame
    int orientation = 1; // a JPEG's EXIF orientation, 1 to 8 (1: as stored)
    uint64_t decoding_bytes = 0; // the most memory decoding it takes
};

// Reads the file's header from its start and goes back to the start. A file
// that starts as none of the formats gives a header without a format.
PictureHeader read_picture_header(std::FILE *file);

// A picture of red, green, blue and alpha bytes (alpha not multiplied in),
// rows top first, in a heap block of its own.
struct RgbaPicture {
    uint32_t width = 0, height = 0;
    std::unique_ptr<uint8_t[], void (*)(void *)> pixels{nullptr, std::free};

    // A block for width x height pixels (its bytes undefined); false when
    // the heap has none.
    bool allocate(uint32_t picture_width, uint32_t picture_height);
    uint8_t *at(uint32_t x, uint32_t y) const { return pixels.get() + (uint64_t{y} * width + x) * 4; }
};

// Decodes the picture the header was read from, from the file's start. On
// failure the picture stays empty and reason says why in one line: the
// decoder's own words, or that the file ends before the picture does.
bool decode_picture(std::FILE *file, const PictureHeader &header, RgbaPicture &picture, std::string &reason);

// The picture resampled to width x height by stb_image_resize's Mitchell
// filter, each pixel weighed by its alpha. False when the heap is short.
bool scale_picture(const RgbaPicture &picture, uint32_t width, uint32_t height, RgbaPicture &scaled);

// At most 256 colours for the picture, chosen by libimagequant, and each
// pixel's index. A pixel with alpha is taken as shown over black, and black
// is always colour 0: the colour around the picture in the texture and
// outside it on the screen.
struct PalettePicture {
    int colours = 0;
    uint8_t palette[256 * 3] = {}; // red, green, blue, 8 bits each; black from entry colours on
    std::unique_ptr<uint8_t[], void (*)(void *)> indices{nullptr,
                                                         std::free}; // width x height, rows top first
};
// dithered: libimagequant's error diffusion on, or each pixel its nearest
// colour. False when the heap is short.
bool quantize_picture(const RgbaPicture &picture, bool dithered, PalettePicture &quantized);

// Whether converted pictures are dithered (the QUILVEN_DITHER setting).
bool picture_dithering();
