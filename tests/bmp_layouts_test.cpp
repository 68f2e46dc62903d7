// Every usual layout of an 8-bit BMP, loaded by the built program: each file
// must show exactly what its twin in the common layout shows (the same
// picture and colours, written by bmp_writer), pixel for pixel on the screen
// and colour for colour in the palette. The files come from ImageMagick and
// Pillow where Debian's versions write that layout, and are built by hand
// where they do not; RLE8 data is written byte by byte beside the picture it
// stands for, worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "filter_frames.h"
#include "png_reader.h"
#include "run_program.h"
#include "temp_files.h"

namespace {

const std::string PYTHON = "/usr/bin/python3"; // Debian's, with Pillow

// A still image at scale 1: texture rows and columns 28 to 227 fill the view
// window, which holds every picture here that is not larger than that.
const std::string KEYS = "Y\x1b";

struct Shown {
    RunResult run;
    PngImage screen;
};

Shown show(const std::string &path)
{
    const std::string shot = temp_path("shown.png");
    std::remove(shot.c_str());
    Shown shown{run_program({path}, KEYS, {"QUILVEN_SCREENSHOT=" + shot}), {}};
    if (shown.run.status == 1)
        shown.screen = read_png(shot);
    return shown;
}

// The file loads, says nothing on stderr but the note, and shows its twin.
void expect_shown_as(const std::string &path, const IndexedImage &twin, const std::string &note = "")
{
    const std::string twin_path = temp_path("twin.bmp");
    write_bmp(twin_path, twin);
    const Shown expected = show(twin_path);
    ASSERT_EQ(expected.run.status, 1) << expected.run.out;
    const Shown shown = show(path);
    ASSERT_EQ(shown.run.status, 1) << shown.run.out;
    EXPECT_EQ(shown.run.err, note);
    EXPECT_TRUE(same_frame(shown.screen.pixels, expected.screen.pixels, in_fps_overlay));
    EXPECT_EQ(shown.screen.palette, expected.screen.palette);
}

// Indices below `colours` that differ along every row and column, in the
// table of solid_image, where no two entries are alike.
IndexedImage marked(int width, int height, int colours = 256)
{
    IndexedImage image = solid_image(width, height, 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.pixels[static_cast<size_t>(r) * width + c] =
                static_cast<uint8_t>((r * 7 + c * 13 + 1) % colours);
    return image;
}

// The picture with the colours a table of `colours` entries leaves out black.
IndexedImage with_colours(IndexedImage image, int colours)
{
    std::fill(image.bgr0_palette.begin() + 4 * colours, image.bgr0_palette.end(), 0);
    return image;
}

// A picture given top row first.
IndexedImage rows_of(const std::vector<std::vector<uint8_t>> &rows)
{
    IndexedImage image = solid_image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
    image.pixels.clear();
    for (const std::vector<uint8_t> &row : rows)
        image.pixels.insert(image.pixels.end(), row.begin(), row.end());
    return image;
}

uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<uint8_t> read_bytes(const std::string &path)
{
    std::vector<uint8_t> bytes;
    if (FILE *file = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
    }
    return bytes;
}

std::vector<uint8_t> from_hex(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The picture as Pillow reads the file, its palette padded with black.
IndexedImage read_by_pillow(const std::string &path)
{
    const RunResult r =
        run_command({PYTHON, "-c",
                     "import sys; from PIL import Image\n"
                     "im = Image.open(sys.argv[1])\n"
                     "assert im.mode == 'P', im.mode\n"
                     "print(im.size[0], im.size[1], im.tobytes().hex(), bytes(im.getpalette()).hex())\n",
                     path},
                    "");
    if (r.status != 0)
        throw std::runtime_error("Pillow cannot read " + path + ": " + r.err);
    std::istringstream fields(r.out);
    int width = 0, height = 0;
    std::string pixels, rgb;
    fields >> width >> height >> pixels >> rgb;
    IndexedImage image = solid_image(width, height, 0);
    image.pixels = from_hex(pixels);
    image.bgr0_palette.fill(0);
    const std::vector<uint8_t> colours = from_hex(rgb);
    for (size_t i = 0; i < 256 && 3 * i + 2 < colours.size(); ++i) {
        image.bgr0_palette[4 * i] = colours[3 * i + 2];
        image.bgr0_palette[4 * i + 1] = colours[3 * i + 1];
        image.bgr0_palette[4 * i + 2] = colours[3 * i];
    }
    return image;
}

// ---- Files the tools write ---------------------------------------------------

// ImageMagick's convert from a PNG of the picture: by default a 124-byte
// header and RLE8, BMP3: a 40-byte header and RLE8, -compress none a 124-byte
// header and plain rows, BMP2: a 12-byte header with 3-byte colours. Its
// colour map is its own, so the twin is the picture as Pillow reads the file.
TEST(BmpLayouts, ImageMagickFilesShowWhatPillowReadsInThem)
{
    const std::string png = temp_path("source.png");
    const std::string source = temp_path("source.bmp");
    write_bmp(source, marked(151, 117));
    ASSERT_EQ(run_command({PYTHON, "-c",
                           "import sys; from PIL import Image; Image.open(sys.argv[1]).save(sys.argv[2])",
                           source, png},
                          "")
                  .status,
              0);
    const struct {
        std::vector<std::string> options;
        std::string format; // before the output's name
        uint32_t info_header, compression;
    } cases[] = {
        {{}, "", 124, 1},
        {{}, "BMP3:", 40, 1},
        {{"-compress", "none"}, "", 124, 0},
        {{}, "BMP2:", 12, 0},
    };
    const std::string path = temp_path("magick.bmp");
    for (const auto &c : cases) {
        std::vector<std::string> argv{"convert", png, "-colors", "256"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(c.format + path);
        SCOPED_TRACE(argv.back());
        const RunResult made = run_command(argv, "");
        ASSERT_EQ(made.status, 0) << made.err;
        // The layout the case stands for, as the file has it.
        const std::vector<uint8_t> file = read_bytes(path);
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(le32(file, 14), c.info_header);
        if (c.info_header > 12) {
            EXPECT_EQ(le32(file, 30), c.compression);
        }
        expect_shown_as(path, read_by_pillow(path));
    }
}

// Pillow writes a palette picture's table as long as its palette: an indexed
// PNG of 16 or 200 colours saved as it is gets a table of that many entries
// and its pixels straight behind it.
TEST(BmpLayouts, PillowFilesWithShortAndFullTablesShowTheirPicture)
{
    for (int colours : {16, 200, 256}) {
        SCOPED_TRACE(colours);
        const IndexedImage picture = marked(151, 117, colours);
        const std::string source = temp_path("palette.bmp");
        const std::string png = temp_path("palette.png");
        const std::string path = temp_path("pillow.bmp");
        write_bmp(source, picture);
        const RunResult made = run_command({PYTHON, "-c",
                                            "import sys; from PIL import Image\n"
                                            "im = Image.open(sys.argv[1])\n"
                                            "im.putpalette(im.getpalette()[:3 * int(sys.argv[4])])\n"
                                            "im.save(sys.argv[2])\n"
                                            "Image.open(sys.argv[2]).save(sys.argv[3])\n",
                                            source, png, path, std::to_string(colours)},
                                           "");
        ASSERT_EQ(made.status, 0) << made.err;
        const std::vector<uint8_t> file = read_bytes(path);
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(le32(file, 10), 54u + 4 * colours) << "pixel offset";
        EXPECT_EQ(le32(file, 46), static_cast<uint32_t>(colours)) << "colours used";
        expect_shown_as(path, with_colours(picture, colours));
    }
}

// ---- Files built by hand -----------------------------------------------------

// Each header size, table and row order the loader reads, for the same
// picture; what the header says about the table decides which colours the
// twin keeps.
TEST(BmpLayouts, EveryHeaderAndTableShowsTheSamePicture)
{
    struct Case {
        const char *name;
        BmpFields fields;
        int colours_kept; // table entries the loader finds
        int width = 151, height = 117;
    };
    const Case cases[] = {
        {"40, the common layout", {}, 256},
        {"12: 16-bit sizes, 3-byte colours", {.info_header = 12}, 256},
        {"12 with the pixels after 100 colours", {.info_header = 12, .colours = 100}, 100},
        {"16: the 40-byte fields as far as the bits per pixel", {.info_header = 16}, 256},
        {"52", {.info_header = 52}, 256},
        {"56", {.info_header = 56}, 256},
        {"64", {.info_header = 64}, 256},
        {"108", {.info_header = 108}, 256},
        {"124", {.info_header = 124}, 256},
        {"40 with 100 colours", {.colours = 100}, 100},
        {"124 with 16 colours", {.info_header = 124, .colours = 16}, 16},
        {"0 colours used: all 256", {.colours_used_field = 0}, 256},
        {"300 colours used: 256", {.colours_used_field = 300}, 256},
        {"100 colours used, 256 entries written", {.colours_used_field = 100}, 100},
        {"256 colours used, room for 64", {.colours = 64, .colours_used_field = 256}, 64},
        {"124 with 300 bytes between table and pixels", {.info_header = 124, .gap = 300}, 256},
        {"a pixel offset into the header: the pixels follow the table", {.pixels_at_field = 20}, 256},
        {"top row first", {.top_down = true}, 256},
        {"124, top row first", {.info_header = 124, .top_down = true}, 256},
        {"300 x 280, top row first", {.top_down = true}, 256, 300, 280},
        {"300 x 280", {}, 256, 300, 280},
    };

    const std::string path = temp_path("layout.bmp");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IndexedImage picture = marked(c.width, c.height);
        BmpFields fields = c.fields;
        fields.filler = 0xEE;
        write_bmp(path, picture, fields);
        expect_shown_as(path, with_colours(picture, c.colours_kept));
    }
}

// Cut at 5000 bytes, the file still loads: what it lacks reads as 0, and one
// line on stderr says how many of its rows are not all there. Rows of 152
// bytes (151 and one of filler) from offset 1078, or 1162 after a 124-byte
// header: 25 whole rows, then 122 or 38 bytes of the 26th; 92 rows missing.
TEST(BmpLayouts, FileCutShortLoadsWithZerosAndANote)
{
    const struct {
        uint32_t info_header;
        bool top_down;
        size_t partial; // bytes of the 26th stored row in the file
    } cases[] = {{40, false, 122}, {124, true, 38}};
    const std::string path = temp_path("cut.bmp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.info_header);
        const IndexedImage picture = marked(151, 117);
        BmpFields fields;
        fields.info_header = c.info_header;
        fields.top_down = c.top_down;
        fields.truncate_at = 5000;
        write_bmp(path, picture, fields);
        IndexedImage twin = picture;
        for (int stored = 25; stored < 117; ++stored) {
            const int row = c.top_down ? stored : 116 - stored;
            for (int col = stored == 25 ? static_cast<int>(c.partial) : 0; col < 151; ++col)
                twin.pixels[static_cast<size_t>(row) * 151 + col] = 0;
        }
        expect_shown_as(path, twin,
                        "quilven: the file " + path +
                            " is cut short: 92 of its 117 rows are missing (read as 0)\n");
    }
}

// RLE8: a count and an index make a run; 0 then 0 ends a line, 0 then 1 the
// bitmap, 0 then 2 is a delta (right, then rows up), 0 then 3 or more is an
// absolute run, padded to an even length. Whatever would land past a row's
// end or past the last row is dropped, never wrapped, and what the data does
// not reach stays 0. Stored rows come bottom first.
TEST(BmpLayouts, Rle8ShowsEveryEscapeAndClipsOverruns)
{
    const struct {
        const char *name;
        std::vector<uint8_t> data;
        IndexedImage picture;
        int missing_rows; // of the picture's, when the data ends without its end of bitmap
    } cases[] = {
        {"runs, absolute runs, deltas, end of line and of bitmap",
         {3, 5,  0, 3, 7, 8, 9, 0,  // bottom row: 5 5 5, then 7 8 9 and the pad byte
          0, 0,                     // end of line
          4, 10, 0, 2, 1, 0, 1, 11, // 10 four times, right by 1, then 11
          0, 0,                     //
          0, 2,  2, 1,              // right 2 and up 1: the middle row is skipped
          0, 4,  1, 2, 3, 4,        // an absolute run of even length, no pad
          0, 0,                     //
          6, 12,                    // the top row
          0, 1},                    // end of bitmap
         rows_of({{12, 12, 12, 12, 12, 12},
                  {0, 0, 1, 2, 3, 4},
                  {0, 0, 0, 0, 0, 0},
                  {10, 10, 10, 10, 0, 11},
                  {5, 5, 5, 7, 8, 9}}),
         0},
        // Four pixels a row, so the stride has no filler: a run that wrapped
        // would land in the next row.
        {"a run, an absolute run and a delta past the row's end; a delta past the last row",
         {9, 1, 2,   7, 0, 0,              // 9 ones in a row of 4, then 2 sevens further right
          0, 2, 1,   0,                    // right by 1
          0, 5, 2,   3, 4, 5,  6, 0, 0, 0, // 5 indices, the last two dropped; the pad byte
          0, 2, 3,   0, 3, 9,              // right to the last column: one 9 fits
          0, 2, 200, 0, 6, 13,             // right past the end: nothing lands
          0, 2, 0,   5, 5, 14},            // up past the last row: the rest goes nowhere
         rows_of({{0, 0, 0, 9}, {0, 2, 3, 4}, {1, 1, 1, 1}}),
         0},
        {"an end of bitmap before the last row",
         {4, 3, 0, 0, 2, 4, 0, 1, 4, 6},
         rows_of({{0, 0, 0, 0}, {0, 0, 0, 0}, {4, 4, 0, 0}, {3, 3, 3, 3}}),
         0},
        {"data that ends inside a row",
         {4, 3, 0, 0, 2, 5},
         rows_of({{0, 0, 0, 0}, {0, 0, 0, 0}, {5, 5, 0, 0}, {3, 3, 3, 3}}),
         3},
        {"data that ends inside an absolute run", {0, 4, 1, 2}, rows_of({{0, 0, 0, 0}, {1, 2, 0, 0}}), 2},
        {"data that ends inside a delta", {4, 3, 0, 0, 0, 2, 1}, rows_of({{0, 0, 0, 0}, {3, 3, 3, 3}}), 1},
        {"data that ends after a full last row, without its end of bitmap",
         {2, 6, 0, 0, 2, 7},
         rows_of({{7, 7}, {6, 6}}),
         0},
    };
    const std::string path = temp_path("rle8.bmp");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BmpFields fields;
        fields.compression = 1;
        fields.pixel_data = c.data;
        write_bmp(path, c.picture, fields);
        const int rows = c.picture.height;
        const std::string note = c.missing_rows
                                     ? "quilven: the file " + path +
                                           " is cut short: " + std::to_string(c.missing_rows) + " of its " +
                                           std::to_string(rows) + " rows are missing (read as 0)\n"
                                     : "";
        expect_shown_as(path, c.picture, note);
    }
}

} // namespace
