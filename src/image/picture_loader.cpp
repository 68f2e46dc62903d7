// Pictures of the formats cameras, phones and the web save are made into
// what an 8-bit BMP gives the loader. The decoding, the scaling and the
// choice of colours are the platform's (platform/services/picture_files.h);
// here is what is done with them, in the order it is done.
#include "image/picture_loader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/buffers.h"
#include "common/out_of_memory.h"
#include "image/picture_messages.h"
#include "image/texture_fit.h"

namespace {

// What a picture may take before anything of it is decoded: a photograph
// of today's cameras is 12 to 50 megapixels.
constexpr uint64_t MOST_PIXELS = 100000000;
constexpr uint64_t MOST_DECODING_BYTES = uint64_t{1} << 30;

// The picture is refused before decoding when its header says it cannot be
// decoded or is too large for memory.
void check_header_or_end(const char *path, const PictureHeader &header)
{
    if (!header.decodable)
        end_not_opened(path, header.format);
    if (!header.sized)
        end_undecodable(path, header.format, "its header ends or breaks off before the picture's size");
    if (header.width == 0 || header.height == 0)
        end_no_pixels(path, header.format, header.width, header.height);
    if (header.width * header.height > MOST_PIXELS)
        end_too_many_pixels(path, header.format, header.width, header.height, MOST_PIXELS);
    if (header.decoding_bytes > MOST_DECODING_BYTES)
        end_too_much_memory(path, header.format, header.decoding_bytes, MOST_DECODING_BYTES);
}

// The side of a picture of the given sides scaled until its shorter side is
// the texture's (a picture no larger stays as it is), rounded to the nearest.
uint32_t scaled_side(uint32_t side, uint32_t other)
{
    const uint32_t shorter = std::min(side, other);
    if (shorter <= TEXTURE_SIZE)
        return side;
    return static_cast<uint32_t>((uint64_t{side} * TEXTURE_SIZE + shorter / 2) / shorter);
}

} // namespace

int LoadPicture(BmpFile &file, const PictureHeader &header)
{
    check_header_or_end(file.path, header);
    RgbaPicture picture;
    std::string reason;
    if (!decode_picture(file.stream, header, picture, reason))
        end_undecodable(file.path, header.format, reason);
    std::fclose(file.stream);
    const uint32_t width = picture.width, height = picture.height;
    if (width == 0 || height == 0)
        end_no_pixels(file.path, header.format, width, height);

    const uint32_t scaled_width = scaled_side(width, height), scaled_height = scaled_side(height, width);
    if (scaled_width != width || scaled_height != height) {
        RgbaPicture scaled;
        if (!scale_picture(picture, scaled_width, scaled_height, scaled))
            end_out_of_memory("scaled picture");
        picture = std::move(scaled);
    }

    // Only what the texture holds is given colours.
    const Fit across = fit(scaled_width), down = fit(scaled_height);
    RgbaPicture held;
    if (!held.allocate(static_cast<uint32_t>(across.copy), static_cast<uint32_t>(down.copy)))
        end_out_of_memory("picture");
    for (size_t row = 0; row < down.copy; ++row)
        std::memcpy(
            held.at(0, static_cast<uint32_t>(row)),
            picture.at(static_cast<uint32_t>(across.skipped), static_cast<uint32_t>(down.skipped + row)),
            across.copy * 4);
    picture = RgbaPicture();
    const bool dithered = picture_dithering();
    PalettePicture quantized;
    if (!quantize_picture(held, dithered, quantized))
        end_out_of_memory("picture colours");

    for (int i = 0; i < PALETTE_BYTES; ++i)
        palette[i] = quantized.palette[i] >> 2;
    std::memset(texture, 0, TEXTURE_BYTES);
    for (size_t row = 0; row < down.copy; ++row)
        std::memcpy(texture + TEXTURE_SIZE * (down.offset + row) + across.offset,
                    quantized.indices.get() + across.copy * row, across.copy);
    note_converted(header.format, width, height, quantized.colours, scaled_width, scaled_height, dithered);
    return 1;
}
