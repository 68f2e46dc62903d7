// What a picture file's header says: its format by the bytes it starts with,
// its size, and what decoding it would take, read with no decoder at all, so
// that a picture too large for memory is refused before anything of it is
// decoded. Each format is read as far as its size (a JPEG as far as its
// frame header, past the segments before it, as libjpeg passes them).
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/services/picture_files.h"

namespace {

// The decoded picture (at most 4 bytes a pixel: SDL2_image's surface, or a
// page's canvas) and its RGBA copy.
constexpr uint64_t DECODED_BYTES_PER_PIXEL = 8;
// A lossless WebP is decoded through a whole picture of 32-bit pixels of
// its own (libwebp's); an extended one may be lossless.
constexpr uint64_t WEBP_LOSSLESS_BYTES_PER_PIXEL = 4;
// A progressive JPEG keeps every coefficient, 2 bytes, of every component
// until its last scan (libjpeg's coefficient buffer).
constexpr uint64_t JPEG_COEFFICIENT_BYTES = 2;
constexpr int ORIENTATION_TAG = 0x0112, WIDTH_TAG = 256, HEIGHT_TAG = 257;
constexpr size_t MOST_TIFF_ENTRIES = 4096; // as many as libtiff reads

// pixels x bytes_per_pixel, or UINT64_MAX when that does not fit.
uint64_t bytes_for(uint64_t pixels, uint64_t bytes_per_pixel)
{
    return pixels > UINT64_MAX / bytes_per_pixel ? UINT64_MAX : pixels * bytes_per_pixel;
}

uint32_t be16(const uint8_t *p) { return p[0] << 8 | p[1]; }
uint32_t be32(const uint8_t *p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t *p) { return p[0] | p[1] << 8; }
uint32_t le24(const uint8_t *p) { return le16(p) | p[2] << 16; }
uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }

// The file read at offsets (each read seeks) or byte by byte from one.
class Reader {
public:
    explicit Reader(std::FILE *file) : file_(file) {}

    // All n bytes at offset, or false.
    bool read(uint64_t offset, void *into, size_t n)
    {
        return seek(offset) && std::fread(into, 1, n, file_) == n;
    }
    bool seek(uint64_t offset)
    {
        return offset < (uint64_t{1} << 62) && fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
    }
    // The next byte after a seek or the last byte, or -1 at the end.
    int next() { return std::getc(file_); }
    // The next n bytes, or false.
    bool take(void *into, size_t n) { return std::fread(into, 1, n, file_) == n; }

private:
    std::FILE *file_;
};

// A TIFF structure (a TIFF file, or a JPEG's EXIF block) from base on:
// classic or BigTIFF, in either byte order.
class Tiff {
public:
    Tiff(Reader &reader, uint64_t base) : reader_(reader), base_(base) {}

    // Reads the header; false when it is none.
    bool open()
    {
        uint8_t header[16];
        if (!reader_.read(base_, header, 8))
            return false;
        if (header[0] != header[1] || (header[0] != 'I' && header[0] != 'M'))
            return false;
        little_ = header[0] == 'I';
        const uint64_t version = number(header + 2, 2);
        if (version == 42) {
            first_directory_ = number(header + 4, 4);
            return true;
        }
        if (version != 43 || number(header + 4, 2) != 8 || !reader_.read(base_ + 8, header + 8, 8))
            return false;
        big_ = true;
        first_directory_ = number(header + 8, 8);
        return true;
    }

    // For each tag, the largest value the first directory gives it, found[i]
    // true when it gives one: an integer of any size, or the first of many
    // (which lie where the entry points). The largest, as a file that gives
    // a tag twice is read by libtiff one way or the other, and each bounds
    // what decoding it takes.
    void largest_values(const int *tags, uint64_t *values, bool *found, size_t count)
    {
        const size_t count_bytes = big_ ? 8 : 2, entry_bytes = big_ ? 20 : 12, field_bytes = big_ ? 8 : 4;
        uint8_t field[8];
        if (!reader_.read(base_ + first_directory_, field, count_bytes))
            return;
        const uint64_t entries = std::min<uint64_t>(number(field, count_bytes), MOST_TIFF_ENTRIES);
        std::vector<uint8_t> directory(entries * entry_bytes);
        if (!reader_.read(base_ + first_directory_ + count_bytes, directory.data(), directory.size()))
            return;
        for (uint64_t i = 0; i < entries; ++i) {
            const uint8_t *entry = directory.data() + i * entry_bytes;
            const uint64_t tag = number(entry, 2), size = integer_bytes(number(entry + 2, 2));
            const uint64_t items = number(entry + 4, big_ ? 8 : 4);
            const uint8_t *inline_value = entry + 4 + (big_ ? 8 : 4);
            uint8_t value[8];
            if (size == 0 || items == 0)
                continue;
            if (size * items <= field_bytes)
                std::memcpy(value, inline_value, size);
            else if (!reader_.read(base_ + number(inline_value, field_bytes), value, size))
                continue;
            for (size_t t = 0; t < count; ++t)
                if (tag == static_cast<uint64_t>(tags[t])) {
                    values[t] = found[t] ? std::max(values[t], number(value, size)) : number(value, size);
                    found[t] = true;
                }
        }
    }

private:
    // The bytes of an integer of the type (BYTE, SHORT, LONG, LONG8, their
    // signed kinds, IFD offsets); 0 for any other type.
    static uint64_t integer_bytes(uint64_t type)
    {
        switch (type) {
        case 1:
        case 6: return 1;
        case 3:
        case 8: return 2;
        case 4:
        case 9:
        case 13: return 4;
        case 16:
        case 17:
        case 18: return 8;
        default: return 0;
        }
    }

    uint64_t number(const uint8_t *p, size_t bytes) const
    {
        uint64_t n = 0;
        for (size_t i = 0; i < bytes; ++i)
            n |= uint64_t{p[little_ ? i : bytes - 1 - i]} << (8 * i);
        return n;
    }

    Reader &reader_;
    uint64_t base_;
    bool little_ = true, big_ = false;
    uint64_t first_directory_ = 0;
};

void read_png(Reader &reader, PictureHeader &header, uint64_t &)
{
    uint8_t chunk[16]; // length, type, width, height
    if (!reader.read(8, chunk, sizeof chunk) || std::memcmp(chunk + 4, "IHDR", 4) != 0)
        return;
    header.width = be32(chunk + 8);
    header.height = be32(chunk + 12);
    header.sized = true;
}

// The orientation an APP1 segment of data_bytes at offset gives, when it is
// EXIF's; 1 when it gives none.
int exif_orientation(Reader &reader, uint64_t offset, uint32_t data_bytes)
{
    uint8_t name[6];
    if (data_bytes < 14 || !reader.read(offset, name, 6) || std::memcmp(name, "Exif\0\0", 6) != 0)
        return 1;
    Tiff exif(reader, offset + 6);
    uint64_t orientation = 1;
    bool found = false;
    if (exif.open())
        exif.largest_values(&ORIENTATION_TAG, &orientation, &found, 1);
    return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1;
}

bool is_frame_marker(int marker) // SOF0 to SOF15 but DHT, JPG and DAC
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void read_jpeg(Reader &reader, PictureHeader &header, uint64_t &extra_bytes_per_pixel)
{
    uint64_t at = 2; // past the start of image
    int orientation = 1;
    for (;;) {
        // The next marker: bytes up to a 0xFF are passed, then fill bytes.
        if (!reader.seek(at))
            return;
        int byte;
        do {
            byte = reader.next();
            ++at;
        } while (byte >= 0 && byte != 0xFF);
        do {
            byte = reader.next();
            ++at;
        } while (byte == 0xFF);
        if (byte < 0)
            return;
        if (byte == 0x01 || (byte >= 0xD0 && byte <= 0xD7)) // no length
            continue;
        if (byte == 0xD9 || byte == 0xDA) // the end, or a scan, before any frame
            return;
        uint8_t segment[8]; // length, then a frame's precision, height, width and components
        if (!reader.read(at, segment, 2) || be16(segment) < 2)
            return;
        const uint32_t length = be16(segment);
        if (is_frame_marker(byte)) {
            if (length < 8 || !reader.read(at, segment, 8))
                return;
            const bool turned = orientation >= 5; // a quarter turn or a transposition
            const uint64_t stored_width = be16(segment + 5), stored_height = be16(segment + 3);
            header.width = turned ? stored_height : stored_width;
            header.height = turned ? stored_width : stored_height;
            header.orientation = orientation;
            const bool progressive = byte == 0xC2 || byte == 0xC6 || byte == 0xCA || byte == 0xCE;
            if (progressive)
                extra_bytes_per_pixel = segment[7] * JPEG_COEFFICIENT_BYTES;
            header.sized = true;
            return;
        }
        if (byte == 0xE1 && orientation == 1)
            orientation = exif_orientation(reader, at + 2, length - 2);
        at += length;
    }
}

void read_gif(Reader &reader, PictureHeader &header, uint64_t &)
{
    uint8_t screen[7]; // width, height, flags, background, aspect
    if (!reader.read(6, screen, sizeof screen))
        return;
    // Past the global colour table, extensions are passed block by block up
    // to the first frame; other bytes one by one, as SDL2_image passes them.
    if (!reader.seek(13 + (screen[4] & 0x80 ? 3u << ((screen[4] & 7) + 1) : 0)))
        return;
    for (int byte = reader.next(); byte >= 0; byte = reader.next()) {
        if (byte == '!') {
            if (reader.next() < 0)
                return;
            uint8_t block[255];
            for (int length = reader.next(); length > 0; length = reader.next())
                if (!reader.take(block, static_cast<size_t>(length)))
                    return;
            continue;
        }
        if (byte == ';') // the end, before any frame
            return;
        if (byte != ',')
            continue;
        uint8_t frame[9]; // left, top, width, height, flags
        if (!reader.take(frame, sizeof frame))
            return;
        // The first frame is shown where it lies on the screen, which it
        // makes larger when it reaches past it.
        const uint64_t width = le16(frame + 4), height = le16(frame + 6);
        const bool empty = width == 0 || height == 0;
        header.width = empty ? width : std::max<uint64_t>(le16(frame) + width, le16(screen));
        header.height = empty ? height : std::max<uint64_t>(le16(frame + 2) + height, le16(screen + 2));
        header.sized = true;
        return;
    }
}

void read_webp(Reader &reader, PictureHeader &header, uint64_t &extra_bytes_per_pixel)
{
    uint8_t chunk[18]; // type, size, then the start of the picture's data
    if (!reader.read(12, chunk, sizeof chunk))
        return;
    const uint8_t *data = chunk + 8;
    if (std::memcmp(chunk, "VP8 ", 4) == 0 && data[3] == 0x9D && data[4] == 0x01 && data[5] == 0x2A) {
        header.width = le16(data + 6) & 0x3FFF;
        header.height = le16(data + 8) & 0x3FFF;
    } else if (std::memcmp(chunk, "VP8L", 4) == 0 && data[0] == 0x2F) {
        const uint32_t bits = le32(data + 1);
        header.width = (bits & 0x3FFF) + 1;
        header.height = (bits >> 14 & 0x3FFF) + 1;
        extra_bytes_per_pixel = WEBP_LOSSLESS_BYTES_PER_PIXEL;
    } else if (std::memcmp(chunk, "VP8X", 4) == 0) {
        header.width = le24(data + 4) + 1;
        header.height = le24(data + 7) + 1;
        extra_bytes_per_pixel = WEBP_LOSSLESS_BYTES_PER_PIXEL;
    } else {
        return;
    }
    header.sized = true;
}

void read_tiff(Reader &reader, PictureHeader &header, uint64_t &)
{
    Tiff tiff(reader, 0);
    const int tags[] = {WIDTH_TAG, HEIGHT_TAG};
    uint64_t size[2] = {};
    bool found[2] = {};
    if (!tiff.open())
        return;
    tiff.largest_values(tags, size, found, 2);
    if (!found[0] || !found[1])
        return;
    header.width = size[0];
    header.height = size[1];
    header.sized = true;
}

// An ISO media file (AVIF, HEIF) whose first box, the file type, names AVIF
// among its brands.
bool names_avif(Reader &reader, const uint8_t *start)
{
    if (std::memcmp(start + 4, "ftyp", 4) != 0)
        return false;
    const uint32_t box = std::min<uint32_t>(be32(start), 256);
    uint8_t brands[256];
    if (box < 16 || !reader.read(0, brands, box))
        return false;
    for (uint32_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) // the major brand, then the compatible ones
        if (std::memcmp(brands + at, "avif", 4) == 0 || std::memcmp(brands + at, "avis", 4) == 0)
            return true;
    return false;
}

struct Format {
    const char *name;
    const char *signature;
    size_t length;
    void (*read_size)(Reader &, PictureHeader &, uint64_t &extra_bytes_per_pixel);
};

const Format FORMATS[] = {
    {"PNG", "\x89PNG\r\n\x1A\n", 8, read_png},
    {"JPEG", "\xFF\xD8\xFF", 3, read_jpeg},
    {"GIF", "GIF87a", 6, read_gif},
    {"GIF", "GIF89a", 6, read_gif},
    {"TIFF", "II*\0", 4, read_tiff},
    {"TIFF", "MM\0*", 4, read_tiff},
    {"TIFF", "II+\0", 4, read_tiff},
    {"TIFF", "MM\0+", 4, read_tiff},
};

} // namespace

PictureHeader read_picture_header(std::FILE *file)
{
    Reader reader(file);
    PictureHeader header;
    uint8_t start[12] = {};
    const size_t got = std::fread(start, 1, sizeof start, file);
    const Format *format = nullptr;
    for (const Format &f : FORMATS)
        if (got >= f.length && std::memcmp(start, f.signature, f.length) == 0)
            format = &f;
    static const Format WEBP = {"WebP", "RIFF", 4, read_webp};
    if (got == sizeof start && std::memcmp(start, "RIFF", 4) == 0 && std::memcmp(start + 8, "WEBP", 4) == 0)
        format = &WEBP;
    if (format) {
        header.format = format->name;
        header.decodable = true;
        uint64_t extra_bytes_per_pixel = 0;
        format->read_size(reader, header, extra_bytes_per_pixel);
        // Larger than any format's 32 bits: as good as endless.
        header.width = std::min<uint64_t>(header.width, UINT32_MAX);
        header.height = std::min<uint64_t>(header.height, UINT32_MAX);
        header.decoding_bytes =
            bytes_for(header.width * header.height, DECODED_BYTES_PER_PIXEL + extra_bytes_per_pixel);
    } else if (got == sizeof start && names_avif(reader, start)) {
        header.format = "AVIF"; // which neither SDL2_image here nor the page's decoding reads
    }
    std::rewind(file);
    return header;
}
