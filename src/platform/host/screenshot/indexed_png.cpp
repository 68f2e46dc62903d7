/*
 * Builds a complete PNG in a byte vector, without libpng. indexed_png lays out the signature and
 * then the chunks in the order the format needs: header, palette, picture data, end. Each goes
 * through chunk, which frames it with its length and checksum, and the picture rows are first
 * gathered into one buffer and compressed by zlib_stream.
 */
#include "platform/host/screenshot/indexed_png.h"

#include <array>
#include <cstdlib>
#include <new>

#ifdef __EMSCRIPTEN__
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#else
#include <zlib.h>
#endif

namespace {

uint32_t chunk_crc(const uint8_t *data, size_t n)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Eight shifts work one byte through the reflected CRC-32 polynomial: 128 is shifted
            // down to 1 in seven steps, and the eighth makes t[128] the polynomial itself.
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    // Highest byte first, as PNG stores its numbers: 320 becomes 00 00 01 40.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    // An offset and not a pointer, since the inserts below may move the buffer. It is taken after
    // the length because the checksum covers only type and data.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, chunk_crc(out.data() + start, out.size() - start));
}

// The picture data as one zlib stream, compressed as far as the compressor
// goes: zlib's own in the program, stb_image_write's in the page, where zlib
// is not at hand.
std::vector<uint8_t> zlib_stream(std::vector<uint8_t> &raw)
{
#ifdef __EMSCRIPTEN__
    int length = 0;
    uint8_t *z = stbi_zlib_compress(raw.data(), static_cast<int>(raw.size()), &length, 9);
    if (!z)
        throw std::bad_alloc();
    std::vector<uint8_t> out(z, z + length);
    std::free(z);
    return out;
#else
    // Goes in as the room available and comes back as the bytes used, hence the resize below.
    uLongf length = compressBound(raw.size());
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc(); // with room for the bound, only memory can fail
    out.resize(length);
    return out;
#endif
}

} // namespace

std::vector<uint8_t> indexed_png(const uint8_t *pixels, int width, int height, const uint8_t (*colours)[3])
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8 bits, palette, deflate, no filters, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "PLTE", std::vector<uint8_t>(&colours[0][0], &colours[0][0] + 256 * 3));
    std::vector<uint8_t> raw;
    // One extra byte a row for the filter type: 320 x 200 pixels make 321 * 200 = 64200 bytes.
    raw.reserve(static_cast<size_t>(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter type None
        raw.insert(raw.end(), pixels + static_cast<size_t>(y) * width,
                   pixels + static_cast<size_t>(y + 1) * width);
    }
    chunk(out, "IDAT", zlib_stream(raw));
    chunk(out, "IEND", {});
    return out;
}
