// The loader reads the header, the colour table and the pixel array in this
// order, front to back, each where the header puts it; in the common layout
// (a 40-byte info header, 256 colours, pixels at 1078) these are three blocks
// straight after one another. Bytes a short file does not supply read as 0,
// so what it yields is always defined.
#include "image/bmp_loader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/buffers.h"
#include "common/out_of_memory.h"
#include "image/bmp_file.h"
#include "image/bmp_header.h"
#include "image/bmp_messages.h"
#include "image/picture_loader.h"
#include "image/rle8.h"
#include "image/texture_fit.h"
#include "platform/services/files.h"
#include "platform/services/picture_files.h"

namespace {

constexpr size_t COLOUR_TABLE_BYTES = 1024;

// A zero-filled work buffer, or the end of the program with the message.
unsigned char *work_buffer(size_t bytes, const char *what)
{
    return static_cast<unsigned char *>(allocate_or_end(bytes, what));
}

void read_colours(BmpFile &file, const BmpLayout &layout)
{
    unsigned char *colours = work_buffer(COLOUR_TABLE_BYTES, "temp palette");
    skip_to(file, layout.colours_at);
    read_bytes(file, colours, layout.colours * layout.entry_bytes);
    for (int i = 0; i < 256; ++i) { // blue, green, red -> red, green, blue
        const unsigned char *entry = colours + layout.entry_bytes * i;
        palette[3 * i] = entry[2] >> 2;
        palette[3 * i + 1] = entry[1] >> 2;
        palette[3 * i + 2] = entry[0] >> 2;
    }
    std::free(colours);
}

// The stored rows the file holds in full, up to its rows.
uint64_t read_rows(BmpFile &file, unsigned char *pixels, const BmpLayout &layout, size_t stride)
{
    const size_t got = read_bytes(file, pixels, stride * layout.height);
    const uint64_t whole = got < layout.width ? 0 : (got - layout.width) / stride + 1;
    return whole < layout.height ? whole : layout.height;
}

void copy_into_texture(const unsigned char *pixels, const BmpLayout &layout, size_t stride)
{
    const Fit across = fit(layout.width);
    const Fit down = fit(layout.height);
    unsigned char *destination = texture + TEXTURE_SIZE * down.offset + across.offset;
    for (size_t row = 0; row < down.copy; ++row) {
        // Bottom-up files store the image's top row last.
        const uint64_t image_row = down.skipped + row;
        const uint64_t stored_row = layout.top_down ? image_row : layout.height - 1 - image_row;
        std::memcpy(destination, pixels + stride * stored_row + across.skipped, across.copy);
        destination += TEXTURE_SIZE;
    }
}

} // namespace

int LoadTestImage(const char *path)
{
    BmpFile file{open_for_reading(path), path};
    if (!file.stream)
        return 0;
    // A PNG, JPEG, GIF, WebP or TIFF is made into what a BMP gives; every
    // other file is read as a BMP.
    const PictureHeader picture = read_picture_header(file.stream);
    if (picture.format)
        return LoadPicture(file, picture);

    unsigned char *header = work_buffer(HEADER_BYTES, "BMP header");
    const BmpLayout layout = read_header_or_end(file, header);
    read_colours(file, layout);

    std::memset(texture, 0, TEXTURE_BYTES);
    const size_t stride = (layout.width + 3) / 4 * 4;
    unsigned char *pixels = work_buffer(stride * layout.height, "temporary bitmap thrashing area");
    skip_to(file, layout.pixels_at);
    const uint64_t rows = layout.compression == BMP_RLE8
                              ? decode_rle8(file, pixels, layout.width, stride, layout.height)
                              : read_rows(file, pixels, layout, stride);
    if (rows < layout.height)
        note_cut_short(path, layout.height - rows, layout.height);
    copy_into_texture(pixels, layout, stride);

    std::free(pixels);
    std::free(header);
    std::fclose(file.stream);
    return 1;
}
