// The loader reads the header, the 1024-byte colour table and the pixel array
// as three blocks from the start of the file, with no seeking, and trusts the
// header beyond the width, the height and the bits per pixel. Bytes a short
// file does not supply read as 0, so what it yields is always defined.
#include "image/bmp_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/buffers.h"
#include "driver/out_of_memory.h"
#include "platform/services/files.h"

namespace {

constexpr size_t HEADER_BYTES = 54;
constexpr size_t COLOUR_TABLE_BYTES = 1024;

// A zero-filled work buffer, or the end of the program with the message.
unsigned char *work_buffer(size_t bytes, const char *what)
{
    return static_cast<unsigned char *>(allocate_or_end(bytes, what));
}

unsigned low16(const unsigned char *p) { return p[0] | (p[1] << 8); }

// How one axis of the image maps onto the 256-texel square.
struct Fit {
    size_t copy;    // pixels copied
    size_t skipped; // pixels dropped before the copied ones
    size_t offset;  // empty texels before them
};

Fit fit(size_t size)
{
    Fit f;
    f.copy = size < TEXTURE_SIZE ? size : TEXTURE_SIZE;
    f.skipped = size > TEXTURE_SIZE ? (size - TEXTURE_SIZE) / 2 : 0;
    f.offset = f.copy < TEXTURE_SIZE ? (TEXTURE_SIZE - f.copy) / 2 : 0;
    return f;
}

} // namespace

int LoadTestImage(const char *path)
{
    FILE *file = open_for_reading(path);
    if (!file)
        return 0;

    unsigned char *header = work_buffer(HEADER_BYTES, "BMP header");
    std::fread(header, 1, HEADER_BYTES, file);
    if (header[28] != 8) {
        std::printf("The bitmap must be 8-bit (256 color).\n");
        std::exit(0);
    }

    unsigned char *colours = work_buffer(COLOUR_TABLE_BYTES, "temp palette");
    std::fread(colours, 1, COLOUR_TABLE_BYTES, file);
    for (int i = 0; i < 256; ++i) { // blue, green, red, reserved -> red, green, blue
        palette[3 * i] = colours[4 * i + 2] >> 2;
        palette[3 * i + 1] = colours[4 * i + 1] >> 2;
        palette[3 * i + 2] = colours[4 * i] >> 2;
    }
    std::free(colours);

    std::memset(texture, 0, TEXTURE_BYTES);
    const size_t width = low16(header + 18);
    const size_t height = low16(header + 22);
    const size_t stride = width % 4 ? width + 4 - width % 4 : width;
    unsigned char *pixels = work_buffer(stride * height, "temporary bitmap thrashing area");
    std::fread(pixels, 1, stride * height, file);

    // Rows are stored bottom first: the top row to copy is stored last.
    const Fit across = fit(width);
    const Fit down = fit(height);
    const unsigned char *source = pixels + stride * (height - 1 - down.skipped) + across.skipped;
    unsigned char *destination = texture + TEXTURE_SIZE * down.offset + across.offset;
    for (size_t row = 0; row < down.copy; ++row) {
        std::memcpy(destination, source, across.copy);
        source -= stride;
        destination += TEXTURE_SIZE;
    }

    std::free(pixels);
    std::free(header);
    std::fclose(file);
    return 1;
}
