#include "image/bmp_header.h"

#include <algorithm>

#include "image/bmp_messages.h"

namespace {

constexpr size_t FILE_HEADER_BYTES = 14;
constexpr size_t SIZE_FIELD_END = 18;         // the info header begins with its own size
constexpr uint32_t CORE_HEADER_BYTES = 12;    // 16-bit width and height, 3-byte colours
constexpr uint32_t SHORTEST_INFO_HEADER = 16; // up to the bits per pixel
constexpr size_t TABLE_ENTRIES = 256;

uint32_t le16(const unsigned char *p) { return p[0] | p[1] << 8; }
uint32_t le32(const unsigned char *p) { return le16(p) | le16(p + 2) << 16; }

} // namespace

BmpLayout read_header_or_end(BmpFile &file, unsigned char *header)
{
    read_bytes(file, header, SIZE_FIELD_END);
    const uint32_t info_bytes = le32(header + 14);
    const bool core = info_bytes == CORE_HEADER_BYTES;
    if (header[0] != 'B' || header[1] != 'M' || (!core && info_bytes < SHORTEST_INFO_HEADER))
        end_not_bmp(file.path, header);
    const uint64_t header_end = FILE_HEADER_BYTES + info_bytes;
    read_bytes(file, header + SIZE_FIELD_END,
               (header_end < HEADER_BYTES ? header_end : HEADER_BYTES) - SIZE_FIELD_END);

    const uint32_t bits_per_pixel = le16(header + (core ? 24 : 28));
    if (bits_per_pixel != 8)
        end_not_eight_bit(file.path, bits_per_pixel);
    BmpLayout layout;
    uint32_t colours_used = 0;
    if (core) {
        layout.width = le16(header + 18);
        layout.height = le16(header + 20);
        layout.top_down = false;
        layout.compression = BMP_UNCOMPRESSED;
        layout.entry_bytes = 3;
    } else {
        const auto height = static_cast<int32_t>(le32(header + 22));
        layout.width = le32(header + 18);
        layout.top_down = height < 0;
        layout.height = height < 0 ? -static_cast<int64_t>(height) : height;
        layout.compression = le32(header + 30);
        colours_used = le32(header + 46);
        layout.entry_bytes = 4;
    }
    if (layout.compression != BMP_UNCOMPRESSED && layout.compression != BMP_RLE8)
        end_compression(layout.compression);

    // 0 colours used means all of them. The pixel offset has the last word on
    // how many entries there is room for; one that points into the headers is
    // taken to mean the pixels follow the table.
    layout.colours_at = header_end;
    layout.colours = colours_used == 0 || colours_used > TABLE_ENTRIES ? TABLE_ENTRIES : colours_used;
    const uint64_t pixels_at = le32(header + 10);
    if (pixels_at >= layout.colours_at &&
        (pixels_at - layout.colours_at) / layout.entry_bytes < layout.colours)
        layout.colours = static_cast<size_t>((pixels_at - layout.colours_at) / layout.entry_bytes);
    layout.pixels_at = std::max(pixels_at, layout.colours_at + layout.colours * layout.entry_bytes);
    return layout;
}
