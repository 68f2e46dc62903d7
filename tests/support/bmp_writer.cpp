/*
 * Builds a BMP in memory in one pass and hands the bytes to a plain file writer. encode_bmp works
 * out the offsets of table and pixels first, lays the rows out in a buffer of their own, then
 * fills in headers, palette and gap by absolute file offset. Cutting the file short comes last, so
 * the size fields still describe the whole file.
 */
#include "bmp_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t FILE_HEADER = 14, INFO_HEADER = 40;
constexpr uint32_t CORE_HEADER = 12;
constexpr uint32_t PIXELS_PER_METRE = 2835; // 72 dpi

// Low byte first, as BMP stores numbers: 0x1234 becomes 34 12. Both bytes must already exist in
// out, since nothing here grows it.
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
    // Negative sizes are turned away before the casts to size_t, which would make them huge.
    // Multiplying as size_t also keeps a large width x height from overflowing int.
    if (image.width < 0 || image.height < 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        throw std::invalid_argument("encode_bmp: pixels do not match width x height");
    const bool core = fields.info_header == CORE_HEADER;
    // A 16-byte header ends at offset 30, just past the bits per pixel at 28-29, the last field
    // written unconditionally for these layouts.
    if ((!core && fields.info_header < 16) || fields.colours < 0 || fields.colours > 256)
        throw std::invalid_argument("encode_bmp: no such layout");
    const size_t entry_bytes = core ? 3 : 4;
    const size_t table_at = FILE_HEADER + fields.info_header;
    // With the defaults this is 14 + 40 + 4 * 256 + 0 = 1078.
    const size_t pixels_at = table_at + entry_bytes * static_cast<size_t>(fields.colours) + fields.gap;

    // The rows as stored, each padded to the stride with the filler.
    const size_t stride = bmp_stride(image.width);
    const size_t width = static_cast<size_t>(image.width);
    std::vector<uint8_t> rows(stride * static_cast<size_t>(image.height), fields.filler);
    // Bottom-up, row 0 of a 3-row image lands in slot 2. Only width bytes are copied per row, so
    // the filler stays in the padding.
    for (int r = 0; r < image.height; ++r)
        std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(width * r), width,
                    rows.begin() +
                        static_cast<ptrdiff_t>(stride * (fields.top_down ? r : image.height - 1 - r)));
    const std::vector<uint8_t> &data = fields.pixel_data ? *fields.pixel_data : rows;

    std::vector<uint8_t> out(pixels_at, 0);
    out.insert(out.end(), data.begin(), data.end());
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<uint32_t>(out.size()));
    put32(out, 6, 0);
    put32(out, 10, fields.pixels_at_field.value_or(static_cast<uint32_t>(pixels_at)));
    put32(out, 14, fields.info_header);
    // A top-down height of 16 is stored as -16, which is 0xFFFFFFF0 in the unsigned field.
    const uint32_t height = static_cast<uint32_t>(fields.top_down ? -image.height : image.height);
    const uint32_t width_field = fields.width_field.value_or(static_cast<uint32_t>(image.width));
    const uint32_t height_field = fields.height_field.value_or(height);
    if (core) {
        put16(out, 18, static_cast<uint16_t>(width_field));
        put16(out, 20, static_cast<uint16_t>(height_field));
        put16(out, 22, 1); // planes
        put16(out, 24, fields.bits_per_pixel);
    } else {
        // The 40-byte header's fields, as many as the header holds.
        std::vector<uint8_t> info(std::max<size_t>(INFO_HEADER, fields.info_header) + FILE_HEADER, 0xA5);
        // info is indexed by file offset and has room for all the 40-byte header's fields, so a
        // short header needs no checks here. The copy below stops at table_at: a 16-byte header
        // takes offsets 18 to 29 only.
        put32(info, 18, width_field);
        put32(info, 22, height_field);
        put16(info, 26, 1); // planes
        put16(info, 28, fields.bits_per_pixel);
        put32(info, 30, fields.compression);
        put32(info, 34, static_cast<uint32_t>(data.size()));
        put32(info, 38, PIXELS_PER_METRE);
        put32(info, 42, PIXELS_PER_METRE);
        put32(info, 46, fields.colours_used_field.value_or(static_cast<uint32_t>(fields.colours)));
        put32(info, 50, 0); // all of them important
        std::copy(info.begin() + 18, info.begin() + static_cast<ptrdiff_t>(table_at), out.begin() + 18);
    }
    for (int i = 0; i < fields.colours; ++i)
        std::copy_n(image.bgr0_palette.begin() + 4 * i, entry_bytes,
                    out.begin() + static_cast<ptrdiff_t>(table_at + entry_bytes * i));
    std::fill_n(out.begin() + static_cast<ptrdiff_t>(pixels_at - fields.gap), fields.gap, 0x5A);

    // A limit beyond the end is ignored; it never lengthens the file.
    if (fields.truncate_at && *fields.truncate_at < out.size())
        out.resize(*fields.truncate_at);
    return out;
}

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is tested first so that the file is closed even after a short write. It also flushes,
    // so a write error can first show up here.
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}

void write_bmp(const std::string &path, const IndexedImage &image, const BmpFields &fields)
{
    write_bytes(path, encode_bmp(image, fields));
}
