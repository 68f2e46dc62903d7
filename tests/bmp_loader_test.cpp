// The BMP loader: where each image lands in texture, the colour table's
// conversion, and files that are short, odd or not files at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "bmp_writer.h"
#include "captured_stdout.h"
#include "common/buffers.h"
#include "temp_files.h"
#include "image/bmp_loader.h"

namespace {

// Pixel values that tell where they came from, never 0.
unsigned char mark(int row, int col) { return static_cast<unsigned char>((row * 7 + col * 13) % 251 + 1); }

IndexedImage marked_image(int width, int height)
{
    IndexedImage image = solid_image(width, height, 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.pixels[static_cast<size_t>(r) * width + c] = mark(r, c);
    return image;
}

class Loader : public testing::Test {
protected:
    void SetUp() override
    {
        palette = static_cast<unsigned char *>(std::malloc(PALETTE_BYTES));
        texture = static_cast<unsigned char *>(std::malloc(TEXTURE_BYTES));
        std::memset(palette, 0xCC, PALETTE_BYTES);
        std::memset(texture, 0xCC, TEXTURE_BYTES);
    }
    void TearDown() override
    {
        std::free(palette);
        std::free(texture);
    }
    std::string path = temp_path("loader.bmp");
};

// Each worked case: the image's size, and the texture rectangle its first
// copied pixel (image row, column) lands at.
TEST_F(Loader, PlacesEveryImageSizeAsDocumented)
{
    struct Case {
        int width, height;
        int top, left;            // where the copied rectangle starts in texture
        int first_row, first_col; // the image pixel copied there
        int rows, cols;           // size of the copied rectangle
    } cases[] = {
        {256, 256, 0, 0, 0, 0, 256, 256},
        {100, 50, 103, 78, 0, 0, 50, 100},  // rows 103..152, columns 78..177
        {255, 255, 0, 0, 0, 0, 255, 255},   // odd shortfall: the empty row and column at the end
        {257, 257, 0, 0, 0, 0, 256, 256},   // odd excess: the last row and column dropped
        {258, 258, 0, 0, 1, 1, 256, 256},   // one dropped at each side
        {300, 300, 0, 0, 22, 22, 256, 256}, // image rows and columns 22..277
        {30, 300, 0, 113, 22, 0, 256, 30},  // stride 32: the filler never shows
        {1, 1, 127, 127, 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        BmpFields fields;
        fields.filler = 0xEE;
        write_bmp(path, marked_image(c.width, c.height), fields);
        ASSERT_EQ(LoadTestImage(path.c_str()), 1);
        for (int r = 0; r < 256; ++r) {
            for (int col = 0; col < 256; ++col) {
                const bool inside =
                    r >= c.top && r < c.top + c.rows && col >= c.left && col < c.left + c.cols;
                const int expected = inside ? mark(r - c.top + c.first_row, col - c.left + c.first_col) : 0;
                ASSERT_EQ(texture[r * 256 + col], expected) << "texture row " << r << " column " << col;
            }
        }
    }
}

TEST_F(Loader, ColourTableBecomesSixBitRgb)
{
    IndexedImage image = solid_image(4, 4, 1);
    for (int i = 0; i < 256; ++i) {
        image.bgr0_palette[4 * i] = static_cast<uint8_t>(i);           // blue
        image.bgr0_palette[4 * i + 1] = static_cast<uint8_t>(255 - i); // green
        image.bgr0_palette[4 * i + 2] = static_cast<uint8_t>(i * 3);   // red
        image.bgr0_palette[4 * i + 3] = 0x77;                          // reserved, ignored
    }
    image.bgr0_palette[4 * 9] = 0xFF;
    image.bgr0_palette[4 * 9 + 1] = 0x80;
    image.bgr0_palette[4 * 9 + 2] = 0x03;
    write_bmp(path, image);
    ASSERT_EQ(LoadTestImage(path.c_str()), 1);
    for (int i = 0; i < 256; ++i) {
        if (i == 9)
            continue;
        EXPECT_EQ(palette[3 * i], ((i * 3) & 0xFF) >> 2);
        EXPECT_EQ(palette[3 * i + 1], (255 - i) >> 2);
        EXPECT_EQ(palette[3 * i + 2], i >> 2);
    }
    EXPECT_EQ(palette[27], 0);  // red 0x03
    EXPECT_EQ(palette[28], 32); // green 0x80
    EXPECT_EQ(palette[29], 63); // blue 0xFF
}

// A file that ends early gives 0 for every byte it does not supply.
TEST_F(Loader, ShortFileReadsMissingBytesAsZero)
{
    const IndexedImage image = marked_image(256, 256);
    struct Case {
        size_t length;
        int colours_present; // colour table entries fully in the file
        int rows_present;    // stored rows (bottom first) fully in the file
        int cols_present;    // bytes of the next stored row still in the file
    } cases[] = {
        {1078 + 256 * 100 + 17, 256, 100, 17},
        {1078, 256, 0, 0},
        {54 + 4 * 10 + 2, 10, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        BmpFields fields;
        fields.truncate_at = c.length;
        write_bmp(path, image, fields);
        ASSERT_EQ(LoadTestImage(path.c_str()), 1);
        for (int i = 0; i < 256; ++i) {
            const bool present = i < c.colours_present;
            ASSERT_EQ(palette[3 * i], present ? image.bgr0_palette[4 * i + 2] >> 2 : 0) << "colour " << i;
        }
        for (int r = 0; r < 256; ++r) {
            const int stored = 255 - r; // the file's row index, bottom first
            for (int col = 0; col < 256; ++col) {
                const bool present =
                    stored < c.rows_present || (stored == c.rows_present && col < c.cols_present);
                const int expected = present ? mark(r, col) : 0;
                ASSERT_EQ(texture[r * 256 + col], expected) << "row " << r << " column " << col;
            }
        }
    }
}

// The largest header a 16-bit width and height allow, on a file of a few
// bytes: 65536 x 65535 bytes of thrashing area, nearly all of it missing
// from the file, so the copied square reads as 0.
TEST_F(Loader, HugeHeaderOnATinyFileLoadsZeros)
{
    BmpFields fields;
    fields.width_field = 65535;
    fields.height_field = 65535;
    fields.truncate_at = 1078 + 100;
    write_bmp(path, marked_image(16, 16), fields);
    ASSERT_EQ(LoadTestImage(path.c_str()), 1);
    for (int i = 0; i < TEXTURE_BYTES; ++i)
        ASSERT_EQ(texture[i], 0) << i;
}

TEST_F(Loader, PathThatIsNoReadableFileReturnsZeroAndDoesNothing)
{
    for (const std::string &p : {std::string("/no/such/file.bmp"), temp_path("")}) {
        int loaded = -1;
        EXPECT_EQ(captured_stdout([&] { loaded = LoadTestImage(p.c_str()); }), "") << p;
        EXPECT_EQ(loaded, 0) << p;
        for (int i = 0; i < TEXTURE_BYTES; ++i)
            ASSERT_EQ(texture[i], 0xCC);
        for (int i = 0; i < PALETTE_BYTES; ++i)
            ASSERT_EQ(palette[i], 0xCC);
    }
}

} // namespace
