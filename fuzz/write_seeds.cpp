// Writes the loader's seed inputs into the folder given: the layouts the
// loader's tests build, each a small picture, so that the fuzzer starts from
// every header size, both row orders, short colour tables, RLE8 data with
// every kind of record, files cut short and the refused kinds.
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "indexed_image.h"

namespace {

IndexedImage pattern(int width, int height)
{
    IndexedImage image = solid_image(width, height, 0);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<uint8_t>(i * 7 % 251);
    return image;
}

// A run of 3 of index 9, an absolute run of 3 literals (padded to a word),
// the end of a line, a delta of (2, 1), a run past the row's end, the end of
// the bitmap.
const std::vector<uint8_t> RLE8_RECORDS = {3, 9, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 40, 5, 0, 1};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "Use: write_seeds folder\n");
        return 2;
    }
    const std::string folder = argv[1];
    const IndexedImage image = pattern(13, 7);
    std::vector<BmpFields> seeds;
    for (uint32_t header : {12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u}) {
        BmpFields fields;
        fields.info_header = header;
        seeds.push_back(fields);
    }
    BmpFields top_down;
    top_down.top_down = true;
    BmpFields short_table;
    short_table.colours = 16;
    short_table.gap = 10;
    BmpFields rle8;
    rle8.compression = 1;
    rle8.pixel_data = RLE8_RECORDS;
    BmpFields cut_short;
    cut_short.truncate_at = 1078 + 30;
    BmpFields four_bit;
    four_bit.bits_per_pixel = 4;
    BmpFields bit_fields;
    bit_fields.compression = 3;
    for (const BmpFields &fields : {top_down, short_table, rle8, cut_short, four_bit, bit_fields})
        seeds.push_back(fields);
    for (size_t i = 0; i < seeds.size(); ++i)
        write_bmp(folder + "/seed-" + std::to_string(i) + ".bmp", image, seeds[i]);
    return 0;
}
