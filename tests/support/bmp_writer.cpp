#include "bmp_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t FILE_HEADER = 14, INFO_HEADER = 40, COLOUR_TABLE = 1024;
constexpr size_t PIXEL_OFFSET = FILE_HEADER + INFO_HEADER + COLOUR_TABLE; // 1078
constexpr uint32_t PIXELS_PER_METRE = 2835;                               // 72 dpi

void put16(std::vector<uint8_t> &out, size_t at, uint16_t v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void put32(std::vector<uint8_t> &out, size_t at, uint32_t v)
{
    put16(out, at, static_cast<uint16_t>(v));
    put16(out, at + 2, static_cast<uint16_t>(v >> 16));
}

} // namespace

size_t bmp_stride(int width) { return (static_cast<size_t>(width) + 3) / 4 * 4; }

std::vector<uint8_t> encode_bmp(const IndexedImage &image, const BmpFields &fields)
{
    if (image.width < 0 || image.height < 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        throw std::invalid_argument("encode_bmp: pixels do not match width x height");
    const size_t stride = bmp_stride(image.width);
    const size_t pixel_bytes = stride * static_cast<size_t>(image.height);
    std::vector<uint8_t> out(PIXEL_OFFSET + pixel_bytes, fields.filler);

    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 6, 0);
    put32(out, 10, PIXEL_OFFSET);
    put32(out, 14, INFO_HEADER);
    put32(out, 18, fields.width_field.value_or(static_cast<uint32_t>(image.width)));
    put32(out, 22, fields.height_field.value_or(static_cast<uint32_t>(image.height)));
    put16(out, 26, 1); // planes
    put16(out, 28, fields.bits_per_pixel);
    put32(out, 30, 0); // no compression
    put32(out, 34, static_cast<uint32_t>(pixel_bytes));
    put32(out, 38, PIXELS_PER_METRE);
    put32(out, 42, PIXELS_PER_METRE);
    put32(out, 46, 256); // colours used
    put32(out, 50, 0);   // all of them important
    std::memcpy(&out[FILE_HEADER + INFO_HEADER], image.bgr0_palette.data(), COLOUR_TABLE);

    // Bottom row first; the filler after each row is already in place.
    const size_t width = static_cast<size_t>(image.width);
    for (int r = 0; r < image.height; ++r)
        std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(width * r), width,
                    out.begin() + static_cast<ptrdiff_t>(PIXEL_OFFSET + stride * (image.height - 1 - r)));

    if (fields.truncate_at && *fields.truncate_at < out.size())
        out.resize(*fields.truncate_at);
    return out;
}

void write_bmp(const std::string &path, const IndexedImage &image, const BmpFields &fields)
{
    const std::vector<uint8_t> bytes = encode_bmp(image, fields);
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}
