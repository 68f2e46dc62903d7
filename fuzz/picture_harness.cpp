// The decoding of pictures that are no BMPs, with the bytes of one input as
// the file, for libFuzzer and for replaying what it found: the header is
// read; a picture it says is small enough is decoded by the host (SDL2_image
// and the libraries below it), and what it decodes to is scaled and given its
// colours as the loader would, on a smaller scale, so that millions of
// inputs run in one process.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/services/picture_files.h"

namespace {

// Far less than the loader takes, so that an input asking for much is
// refused as quickly as the loader refuses what asks for too much.
constexpr uint64_t MOST_PIXELS = 1 << 18, MOST_DECODING_BYTES = 4 << 20;
constexpr uint32_t SCALED_SIDE = 48;

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "picture harness: %s\n", what);
    std::abort();
}

void convert(const RgbaPicture &picture)
{
    if (picture.width == 0 || picture.height == 0)
        return;
    RgbaPicture scaled;
    const uint32_t width = std::min(picture.width, SCALED_SIDE),
                   height = std::min(picture.height, SCALED_SIDE);
    if (!scale_picture(picture, width, height, scaled))
        return;
    PalettePicture quantized;
    if (!quantize_picture(scaled, picture.width % 2 == 1, quantized))
        return;
    if (quantized.colours < 1 || quantized.colours > 256)
        broken("a palette of no colours or more than 256");
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i)
        if (quantized.indices[i] >= quantized.colours)
            broken("an index past the palette");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fmemopen refuses a buffer of no bytes: an empty file is one byte with none readable.
    static char empty[1];
    std::FILE *file = size ? fmemopen(const_cast<uint8_t *>(data), size, "rb") : fmemopen(empty, 1, "r");
    if (!file)
        return 0;
    if (!size)
        std::fgetc(file);
    const PictureHeader header = read_picture_header(file);
    if (header.format && header.decodable && header.sized && header.width > 0 && header.height > 0 &&
        header.width * header.height <= MOST_PIXELS && header.decoding_bytes <= MOST_DECODING_BYTES) {
        RgbaPicture picture;
        std::string reason;
        if (decode_picture(file, header, picture, reason))
            convert(picture);
        else if (reason.empty())
            broken("no picture and no reason");
    }
    std::fclose(file);
    return 0;
}
