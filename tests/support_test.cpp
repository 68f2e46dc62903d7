// The shared test helpers checked against the file formats and against
// independent readers and writers (Pillow), the tests' terminal against
// bytes written out by hand, and the bundled samples checked for the one BMP
// layout the program reads.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "captured_stdout.h"
#include "common/buffers.h"
#include "guarded_buffers.h"
#include "png_reader.h"
#include "reference_filters.h"
#include "run_program.h"
#include "terminal_screen.h"
#include "test_card.h"

namespace {

const std::string PYTHON = "/usr/bin/python3"; // Debian's, with Pillow
const std::string SAMPLES = std::string(QUILVEN_SOURCE_DIR) + "/samples/";

// Reads four bytes, lowest first: 36 04 00 00 gives 0x0436 = 1078. The top byte is made unsigned
// before its shift, as a value from 0x80 up would run into an int's sign bit. The index is not
// checked, so callers test the size first.
uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t le16(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

std::vector<uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file throws, so that it is not mistaken for an empty one.
    if (!in)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pixels that differ in every row and column, and a table that is no ramp.
IndexedImage marked_image(int width, int height)
{
    IndexedImage image = solid_image(width, height, 0);
    // The largest value must stay within a byte and the width within 40 for the pixels to differ:
    // 30 x 5 ends at 4 * 40 + 29 + 1 = 190. The added 1 keeps 0 out of the picture.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.pixels[static_cast<size_t>(r) * width + c] = static_cast<uint8_t>(r * 40 + c + 1);
    // 7 is odd, so 256 bytes in a row all differ, and a shifted or swapped table shows. The fourth
    // byte of an entry is filled as well, to see that it is carried over.
    for (int i = 0; i < 1024; ++i)
        image.bgr0_palette[i] = static_cast<uint8_t>(i * 7 + 3);
    return image;
}

std::string hex(const std::vector<uint8_t> &bytes)
{
    std::string s;
    // Two digits and the closing NUL. The digits are lower case like those of Python's hex(),
    // which the output is compared with.
    char two[3];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        s += two;
    }
    return s;
}

// The common layout, field by field, for a file of the given picture size.
void expect_common_layout(const std::vector<uint8_t> &f, uint32_t width, uint32_t height)
{
    // Rows are rounded up to four bytes: a width of 30 gives 33 / 4 * 4 = 32.
    const uint32_t stride = (width + 3) / 4 * 4;
    // Keeps the field reads below inside the vector. A failed ASSERT leaves this function but not
    // the test that called it.
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(le32(f, 2), f.size()) << "file size field";
    // 14 bytes of file header, 40 of info header and 256 entries of 4 bytes: 14 + 40 + 1024 =
    // 1078.
    EXPECT_EQ(le32(f, 10), 1078u) << "pixel data offset";
    EXPECT_EQ(le32(f, 14), 40u) << "info header size";
    EXPECT_EQ(le32(f, 18), width);
    EXPECT_EQ(le32(f, 22), height);
    EXPECT_EQ(le16(f, 26), 1) << "planes";
    EXPECT_EQ(f[28], 8) << "bits per pixel";
    EXPECT_EQ(f[29], 0);
    EXPECT_EQ(le32(f, 30), 0u) << "compression";
    // In an 8-bit BMP a count of 0 stands for the full 256 colours, so both forms pass.
    const uint32_t used = le32(f, 46);
    EXPECT_TRUE(used == 0 || used == 256) << "colours used " << used;
    EXPECT_EQ(f.size(), 1078u + stride * height);
}

TEST(BmpWriter, WritesTheCommonLayoutBottomRowFirstWithFiller)
{
    const IndexedImage image = marked_image(30, 3);
    BmpFields fields;
    fields.filler = 0xAB;
    const std::vector<uint8_t> f = encode_bmp(image, fields);
    expect_common_layout(f, 30, 3);
    // Three rows of 32 bytes, filler included.
    EXPECT_EQ(le32(f, 34), 96u) << "image size";
    EXPECT_TRUE(std::equal(image.bgr0_palette.begin(), image.bgr0_palette.end(), f.begin() + 54));
    // The file's first row is the picture's last: stored row 0 is row 2 of the picture and begins
    // with 2 * 40 + 1 = 81. Its 30 pixels are followed by two filler bytes.
    for (int stored = 0; stored < 3; ++stored) {
        const size_t at = 1078 + 32 * stored;
        for (int c = 0; c < 30; ++c)
            EXPECT_EQ(f[at + c], (2 - stored) * 40 + c + 1) << "stored row " << stored << " column " << c;
        EXPECT_EQ(f[at + 30], 0xAB);
        EXPECT_EQ(f[at + 31], 0xAB);
    }
}

TEST(BmpWriter, PadsEveryWidthToAMultipleOfFour)
{
    // The widths cover the four possible remainders, the step from 4 to 5, both sides of a byte's
    // range, and the largest 16-bit width.
    const struct {
        int width;
        size_t stride;
    } cases[] = {{1, 4},   {2, 4},   {3, 4},     {4, 4},     {5, 8},
                 {30, 32}, {32, 32}, {255, 256}, {257, 260}, {65535, 65536}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(bmp_stride(c.width), c.stride);
        BmpFields fields;
        fields.filler = 0x5A;
        const std::vector<uint8_t> f = encode_bmp(solid_image(c.width, 2, 0xC3), fields);
        expect_common_layout(f, static_cast<uint32_t>(c.width), 2);
        // A width of 5 must give five pixel bytes and three filler bytes in each row. The two
        // values differ, so a pixel lost or doubled at the row's end is seen.
        for (size_t row = 0; row < 2; ++row)
            for (size_t i = 0; i < c.stride; ++i)
                ASSERT_EQ(f[1078 + row * c.stride + i], i < static_cast<size_t>(c.width) ? 0xC3 : 0x5A) << i;
    }
    // The largest 16-bit height, with one pixel and three filler bytes to a row.
    EXPECT_EQ(encode_bmp(solid_image(1, 65535, 7)).size(), 1078u + 4 * 65535);
    // An empty picture is still a file with headers and a palette, and the side that is not 0
    // keeps its value in the header.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}}) {
        const std::vector<uint8_t> f = encode_bmp(solid_image(w, h, 1));
        EXPECT_EQ(f.size(), 1078u);
        EXPECT_EQ(le32(f, 18), static_cast<uint32_t>(w));
        EXPECT_EQ(le32(f, 22), static_cast<uint32_t>(h));
    }
}

TEST(BmpWriter, RawFieldsChangeOnlyTheirBytesAndTruncationCutsTheFile)
{
    const IndexedImage image = marked_image(5, 4);
    const std::vector<uint8_t> plain = encode_bmp(image);
    BmpFields fields;
    // Both bytes of this field are non-zero, so a writer that stored just the low one would be
    // caught. The width below likewise has a bit above its low 16.
    fields.bits_per_pixel = 0x0118;
    fields.width_field = 0x00010105;
    fields.height_field = 0xFFFFFFFC; // -4: a top-down file's sign
    const std::vector<uint8_t> raw = encode_bmp(image, fields);
    // The picture is still 5 x 4, so the odd header values must not alter how many bytes are
    // written.
    ASSERT_EQ(raw.size(), plain.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // Bytes 18 to 25 hold width and height, 28 and 29 the bits per pixel; the rest must equal
        // the plain file.
        if ((i >= 18 && i < 26) || i == 28 || i == 29)
            continue;
        ASSERT_EQ(raw[i], plain[i]) << "byte " << i;
    }
    EXPECT_EQ(le32(raw, 18), 0x00010105u);
    EXPECT_EQ(le32(raw, 22), 0xFFFFFFFCu);
    EXPECT_EQ(raw[28], 0x18);
    EXPECT_EQ(raw[29], 0x01);

    // Cut to nothing, just before the bits per pixel, just before the pixels, and one byte short:
    // the plain file has 1078 + 4 * 8 = 1110 bytes, so the last length is 1109.
    for (size_t length : {size_t{0}, size_t{28}, size_t{1078}, plain.size() - 1}) {
        fields = {};
        fields.truncate_at = length;
        const std::vector<uint8_t> cut = encode_bmp(image, fields);
        ASSERT_EQ(cut.size(), length);
        EXPECT_TRUE(std::equal(cut.begin(), cut.end(), plain.begin())) << length;
    }
    // A limit past the end neither cuts nor lengthens the file.
    fields.truncate_at = plain.size() + 100;
    EXPECT_EQ(encode_bmp(image, fields), plain);
    // Two pixels cannot fill 3 x 3, and the writer must refuse rather than read past them.
    EXPECT_THROW(encode_bmp(IndexedImage{3, 3, {1, 2}, {}}), std::invalid_argument);
}

// Pillow decodes the written file to the same picture and colour table.
TEST(BmpWriter, PillowReadsThePictureBack)
{
    const IndexedImage image = marked_image(30, 5);
    const std::string path = testing::TempDir() + "/support_pillow.bmp";
    BmpFields fields;
    fields.filler = 0xFF;
    write_bmp(path, image, fields);
    const RunResult r = run_command({PYTHON, "-c",
                                     "import sys; from PIL import Image\n"
                                     "im = Image.open(sys.argv[1])\n"
                                     "print(im.format, im.mode, im.size[0], im.size[1])\n"
                                     "print(im.tobytes().hex())\n"
                                     "print(bytes(im.getpalette()).hex())\n",
                                     path},
                                    "");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> rgb;
    // The file's entries are blue, green, red and a spare byte, while Pillow's palette is red,
    // green, blue; the order is turned and the fourth byte dropped.
    for (int i = 0; i < 256; ++i)
        rgb.insert(rgb.end(),
                   {image.bgr0_palette[4 * i + 2], image.bgr0_palette[4 * i + 1], image.bgr0_palette[4 * i]});
    // Pillow hands back the top row first and without filler, so its bytes match image.pixels
    // directly although the file is stored bottom up.
    EXPECT_EQ(r.out, "BMP P 30 5\n" + hex(image.pixels) + "\n" + hex(rgb) + "\n");
}

// Pillow writes indexed PNGs of 8 and 4 bits; the reader gives back the
// indices and the PLTE entries it was given.
TEST(PngReader, ReadsIndexedPngsThatPillowWrites)
{
    // At 4 bits two indices share a byte, and the odd width of 13 leaves half of each row's
    // seventh byte unused, which the reader must not return as a pixel.
    const struct {
        int bits, colours;
    } cases[] = {{8, 256}, {4, 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string path = testing::TempDir() + "/support_" + std::to_string(c.bits) + ".png";
        const RunResult r =
            run_command({PYTHON, "-c",
                         "import sys; from PIL import Image\n"
                         "n = int(sys.argv[2]); im = Image.new('P', (13, 7))\n"
                         "im.putdata([(x * 7 + y * 3) % n for y in range(7) for x in range(13)])\n"
                         "im.putpalette([(i * k + 11) % 256 for i in range(n) for k in (1, 5, 17)])\n"
                         "im.save(sys.argv[1], bits=int(sys.argv[3]))\n",
                         path, std::to_string(c.colours), std::to_string(c.bits)},
                        "");
        // Without this stop, a file left by an earlier run could be read in place of the one that
        // was not written.
        ASSERT_EQ(r.status, 0) << r.err;
        const PngImage png = read_png(path);
        EXPECT_EQ(png.width, 13);
        EXPECT_EQ(png.height, 7);
        EXPECT_EQ(png.bit_depth, c.bits);
        ASSERT_EQ(png.pixels.size(), 13u * 7);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(png.pixels[y * 13 + x], (x * 7 + y * 3) % c.colours) << x << "," << y;
        // The 4-bit file must give 16 entries, not a table filled up to 256.
        ASSERT_EQ(png.palette.size(), static_cast<size_t>(c.colours));
        for (int i = 0; i < c.colours; ++i) {
            // The multipliers 1, 5 and 17 are those of the Python script, one for each channel, so
            // swapped channels would not match.
            EXPECT_EQ(png.palette[i][0], (i + 11) % 256);
            EXPECT_EQ(png.palette[i][1], (i * 5 + 11) % 256);
            EXPECT_EQ(png.palette[i][2], (i * 17 + 11) % 256);
        }
    }
}

// Three ways to be wrong: a valid PNG that holds RGB and no indices, a BMP under a PNG's name, and
// a path where no file exists. They must all end in the same exception type, not in an empty
// image.
TEST(PngReader, RefusesWhatIsNoIndexedPng)
{
    const std::string rgb = testing::TempDir() + "/support_rgb.png";
    const RunResult r = run_command(
        {PYTHON, "-c", "import sys; from PIL import Image; Image.new('RGB', (4, 4)).save(sys.argv[1])", rgb},
        "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_THROW(read_png(rgb), std::runtime_error);
    const std::string bmp = testing::TempDir() + "/support_not.png";
    write_bmp(bmp, solid_image(4, 4, 0));
    EXPECT_THROW(read_png(bmp), std::runtime_error);
    EXPECT_THROW(read_png(testing::TempDir() + "/no such file.png"), std::runtime_error);
}

TEST(RunCommand, PassesStdinAndCapturesBothStreamsAndTheExitCode)
{
    // The length is given because the text holds a NUL, at which the string would otherwise end: 3
    // + 1 + 5 + 1 = 10 bytes.
    std::string input("key\0codes\x1b", 10);
    input += std::string(1 << 20, 'x'); // more than a pipe holds
    // cat writes while it still has input to read, so a runner that sent the whole input before
    // reading any output would block together with it. The 300000 bytes on stderr do the same for
    // a runner that empties one stream after the other.
    const RunResult r = run_command({"/bin/sh", "-c", "cat; head -c 300000 /dev/zero >&2; exit 3"}, input);
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, input);
    EXPECT_EQ(r.err, std::string(300000, '\0'));
}

TEST(RunCommand, AddsReplacesAndRemovesEnvironmentVariables)
{
    // Set in the test's own process, as that is the environment the child starts from.
    setenv("SUPPORT_TEST_KEPT", "kept", 1);
    setenv("SUPPORT_TEST_REPLACED", "old", 1);
    setenv("SUPPORT_TEST_REMOVED", "there", 1);
    // The three forms of an entry are all used: NAME=value replaces or adds, a bare NAME removes,
    // and just the first equals sign separates, so the added value is "a=b". In the script,
    // ${NAME-unset} tells a removed variable from one that is merely empty.
    const RunResult r =
        run_command({"/bin/sh", "-c",
                     "printf '%s|%s|%s|%s' \"$SUPPORT_TEST_KEPT\" \"$SUPPORT_TEST_REPLACED\" "
                     "\"${SUPPORT_TEST_REMOVED-unset}\" "
                     "\"$SUPPORT_TEST_ADDED\""},
                    "", {"SUPPORT_TEST_REPLACED=new", "SUPPORT_TEST_REMOVED", "SUPPORT_TEST_ADDED=a=b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "kept|new|unset|a=b");
}

TEST(RunCommand, ReportsSignalsAndKillsTheWholeGroupAtTheTimeLimit)
{
    // $$ is the shell's own number, so the shell itself dies of the signal. The status is then the
    // negative signal number, which cannot be confused with an exit code.
    const RunResult signalled = run_command({"/bin/sh", "-c", "kill -TERM $$"}, "");
    EXPECT_EQ(signalled.status, -SIGTERM);
    EXPECT_FALSE(signalled.timed_out);

    // The background sleep holds the pipes too; it must die with the shell.
    const RunResult stuck = run_command({"/bin/sh", "-c", "echo started; sleep 60 & wait"}, "", {}, 1);
    // The limit was one second. What was printed before it is still returned, and the status is
    // that of the kill.
    EXPECT_TRUE(stuck.timed_out);
    EXPECT_EQ(stuck.status, -SIGKILL);
    EXPECT_EQ(stuck.out, "started\n");

    // A program that cannot be started is an exception, not a status that a test might take for
    // the program's own.
    EXPECT_THROW(run_command({"/no/such/program"}, ""), std::runtime_error);
}

TEST(RunProgram, RunsTheBuiltBinary)
{
    // Without arguments the program prints its usage on stdout, not stderr, and ends with status
    // 2.
    const RunResult r = run_program({}, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("Use: QUILVEN 'filename.bmp'\n"), std::string::npos) << r.out;
}

// printf's buffer, std::cout and the descriptor itself, in the order
// written, and more than a pipe holds.
TEST(CapturedStdout, CatchesEveryWayOfWritingToDescriptorOne)
{
    // 131072 bytes, twice the usual 64 KiB of a Linux pipe, so a capture that read the pipe only
    // afterwards would hang.
    const std::string long_line(1 << 17, 'x');
    const std::string text = captured_stdout([&] {
        std::printf("printf ");
        std::cout << "cout ";
        // write() goes past the stream buffers, so without these two flushes its text could come
        // before the earlier words.
        std::fflush(stdout);
        std::cout.flush();
        EXPECT_EQ(write(STDOUT_FILENO, "write ", 6), 6);
        // Left in the buffers on purpose: captured_stdout has to flush them before it gives the
        // stream back, or this text would be lost to the result.
        std::printf("unflushed ");
        std::cout << long_line;
    });
    EXPECT_EQ(text, "printf cout write unflushed " + long_line);
    // A function that prints nothing gives nothing, so no text of the capture before it is left
    // over.
    EXPECT_EQ(captured_stdout([] {}), "");
}

// Nested, the inner capture sees only its own text and hands the outer one
// back the stream: what was pending before, and what follows a throw.
TEST(CapturedStdout, PutsBackTheStreamItReplacedEvenAfterAThrow)
{
    std::string inner, thrown;
    const std::string outer = captured_stdout([&] {
        // Still in printf's buffer when the inner capture begins; it has to reach the outer text
        // and not the inner one.
        std::printf("pending ");
        inner = captured_stdout([] { std::printf("inner"); });
        std::printf("between ");
        try {
            thrown = captured_stdout([] {
                std::printf("dropped ");
                throw std::runtime_error("thrown");
            });
        } catch (const std::runtime_error &e) {
            // The exception passes through captured_stdout, so the assignment above does not
            // happen and thrown holds the message. The text "dropped " must then appear in neither
            // result.
            thrown = e.what();
        }
        std::printf("after");
    });
    EXPECT_EQ(inner, "inner");
    EXPECT_EQ(thrown, "thrown");
    EXPECT_EQ(outer, "pending between after");
}

// A stray write one byte outside either buffer shows: before composite in
// its slack, found and named by frame row and column, and every other one
// faulting on a fence.
TEST(GuardedBuffers, AWriteOneByteOutsideIsFoundOrFaults)
{
    use_guarded_buffers();
    EXPECT_EQ(writes_before_composite(), "");
    // Exclusive or changes the byte whatever the guard pattern holds there; a plain assignment
    // might store the value it already had.
    composite[-1] ^= 1;
    // The frame is 320 wide, so the byte just before its start counts as the last column of the
    // row above.
    EXPECT_EQ(writes_before_composite(), "1 byte before composite (frame row -1, column 319)");
    EXPECT_EQ(writes_before_composite(), "") << "the pattern is put back";
    composite[-2] ^= 1;
    composite[VIEW_LEFT - SCREEN_WIDTH] ^= 1;
    // Just two bytes were changed, but the count runs from the first changed one up to composite:
    // columns 60 to 319 are 260 bytes.
    EXPECT_EQ(writes_before_composite(), "260 bytes before composite (frame row -1, column 60)");
    // The first and last bytes of both buffers belong to them: writing there must neither fault
    // nor be reported.
    composite[0] = composite[COMPOSITE_BYTES - 1] = texture[0] = texture[TEXTURE_BYTES - 1] = 1;
    EXPECT_EQ(writes_before_composite(), "");
    // A death test runs its statement in a child process, so the fault does not end this one and
    // the next two can follow.
    EXPECT_DEATH(composite[COMPOSITE_BYTES] = 1, "");
    EXPECT_DEATH(texture[-1] = 1, "");
    EXPECT_DEATH(texture[TEXTURE_BYTES] = 1, "");
}

// Sum of absolute differences, not squares: entries 5 and 7 tie for (10, 10,
// 10) and the lower one wins; a later entry strictly nearer still wins.
TEST(ReferenceNearest, SumsAbsoluteDifferencesAndTakesTheFirstOfEquals)
{
    // Entries not set below stay at 63 in all three channels, far from the colours asked for.
    std::vector<uint8_t> pal(PALETTE_BYTES, 63);
    const auto put = [&](int k, uint8_t r, uint8_t g, uint8_t b) {
        pal[3 * k] = r, pal[3 * k + 1] = g, pal[3 * k + 2] = b;
    };
    put(5, 13, 10, 10); // 3 away, squared 9
    put(7, 11, 11, 11); // 3 away, squared 3
    // Entry 5 is 3 + 0 + 0 away and entry 7 is 1 + 1 + 1. Squares would give 9 against 3 and pick
    // 7, so the answer 5 shows which measure is used.
    EXPECT_EQ(reference_nearest(pal, 10, 10, 10), 5);
    // Here entry 5 is 2 + 1 + 2 = 5 away and entry 7 just 1.
    EXPECT_EQ(reference_nearest(pal, 11, 11, 12), 7);
    // Many entries match exactly, and the first of them is 0.
    EXPECT_EQ(reference_nearest(pal, 63, 63, 63), 0);
}

// The bundled pictures: the one layout the loader reads, 256 x 256.
TEST(Samples, AreEightBitBmpsOfTheCommonLayout)
{
    for (const char *name : {"astronaut.bmp", "camera.bmp", "testcard.bmp"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> f = read_file(SAMPLES + name);
        expect_common_layout(f, 256, 256);
        // 1078 bytes before the pixels and 256 * 256 = 65536 of them.
        EXPECT_EQ(f.size(), 66614u);
    }
}

TEST(Samples, CameraIsGreyWithARampPalette)
{
    const std::vector<uint8_t> f = read_file(SAMPLES + "camera.bmp");
    ASSERT_EQ(f.size(), 66614u);
    // Entry i is grey level i with a zero fourth byte, so a pixel's index is also its brightness.
    // The set below can therefore count levels straight from the pixel bytes.
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(f[54 + 4 * i + k], k < 3 ? i : 0) << "entry " << i;
    const std::set<uint8_t> levels(f.begin() + 1078, f.end());
    EXPECT_GT(levels.size(), 200u) << "a photograph uses most grey levels";
}

TEST(Samples, AstronautHasAnAdaptiveColourPalette)
{
    const std::vector<uint8_t> f = read_file(SAMPLES + "astronaut.bmp");
    // Checked before the fixed offsets below are used, which reach up to byte 1077.
    ASSERT_EQ(f.size(), 66614u);
    std::set<std::vector<uint8_t>> colours;
    int coloured = 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t *e = &f[54 + 4 * i];
        colours.insert({e[0], e[1], e[2]});
        // Adds 1 when blue, green and red are not all equal, so greys are not counted; more than
        // half the entries must have a colour.
        coloured += e[0] != e[1] || e[1] != e[2];
        EXPECT_EQ(e[3], 0);
    }
    // Full size means that no two entries are alike.
    EXPECT_EQ(colours.size(), 256u);
    EXPECT_GT(coloured, 128);
    EXPECT_EQ(std::set<uint8_t>(f.begin() + 1078, f.end()).size(), 256u) << "every entry is used";
}

// samples/testcard.bmp is what make_test_card draws today.
TEST(Samples, TestCardFileIsUpToDate)
{
    // Compares whole files, headers and palette included. Using == inside EXPECT_TRUE makes a
    // failure show the hint rather than the bytes.
    EXPECT_TRUE(read_file(SAMPLES + "testcard.bmp") == encode_bmp(make_test_card()))
        << "rebuild it with tools/make_test_card (see samples/README.md)";
}

TEST(TestCard, FrameCentreLinesAndPaletteAreAsDescribed)
{
    const IndexedImage card = make_test_card();
    ASSERT_EQ(card.width, 256);
    ASSERT_EQ(card.height, 256);
    ASSERT_EQ(card.pixels.size(), 65536u);
    const auto at = [&](int x, int y) { return card.pixels[y * 256 + x]; };
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(at(i, 0), CARD_RED);
        EXPECT_EQ(at(i, 255), CARD_RED);
        EXPECT_EQ(at(0, i), CARD_RED);
        EXPECT_EQ(at(255, i), CARD_RED);
        // The ends of the centre lines lie on the red frame, which wins there, so 0 and 255 are
        // left out.
        if (i > 0 && i < 255) {
            EXPECT_EQ(at(i, 128), CARD_WHITE);
            EXPECT_EQ(at(128, i), CARD_WHITE);
        }
    }
    const auto bgr = [&](int index, int k) { return card.bgr0_palette[4 * index + k]; };
    for (int g = 0; g < CARD_GREY_COUNT; ++g) {
        const int level = bgr(CARD_GREY_FIRST + g, 0);
        EXPECT_EQ(bgr(CARD_GREY_FIRST + g, 1), level);
        EXPECT_EQ(bgr(CARD_GREY_FIRST + g, 2), level);
        // The greys rise evenly from 0 to 255 in 127 steps. Step 64 is 128.5, and the tolerance of
        // 1 accepts it rounded either way.
        EXPECT_NEAR(level, g * 255.0 / 127.0, 1.0);
    }
    for (int h = CARD_HUE_FIRST; h < CARD_HUE_FIRST + CARD_HUE_COUNT; ++h) {
        // A fully saturated hue has one channel at 0 and one at 255, while the third may be
        // anything between.
        const auto [lo, hi] = std::minmax({bgr(h, 0), bgr(h, 1), bgr(h, 2)});
        EXPECT_EQ(lo, 0) << h;
        EXPECT_EQ(hi, 255) << h;
    }
    // The hues end where the greys begin and the greys end at 256, so the two ranges neither
    // overlap nor pass the palette's end.
    EXPECT_EQ(CARD_GREY_FIRST + CARD_GREY_COUNT, 256);
    EXPECT_EQ(CARD_HUE_FIRST + CARD_HUE_COUNT, CARD_GREY_FIRST);
}

// cos(pi r^2 / 128): white where r^2 is a multiple of 256, black where it is
// 128 more; nothing from r = 64 on.
TEST(TestCard, ZonePlateFollowsItsClosedForm)
{
    // The plate is centred on pixel (64, 64), so r^2 = (x - 64)^2 + (y - 64)^2. For (88, 72) that
    // is 576 + 64 = 640 = 5 * 128, an odd multiple, and the cosine is -1: black.
    const IndexedImage card = make_test_card();
    const auto at = [&](int x, int y) { return card.pixels[y * 256 + x]; };
    const int white = CARD_GREY_FIRST + CARD_GREY_COUNT - 1, black = CARD_GREY_FIRST;
    const struct {
        int x, y, index;
    } cases[] = {
        {64, 64, white},                                  // r^2 = 0
        {72, 72, black},                                  // 128
        {80, 64, white},                                  // 256
        {88, 72, black},                                  // 640
        {80, 80, white},                                  // 512
        {64, 1, black},                                   // 3969: cos(31.008 pi) = -0.9997
        {2, 2, CARD_BACKGROUND}, {9, 9, CARD_BACKGROUND}, // r^2 = 6050, outside
    };
    for (const auto &c : cases)
        EXPECT_EQ(at(c.x, c.y), c.index) << c.x << "," << c.y;
}

// ---- The tests' terminal, on bytes written out by hand ----------------------

// Colours as 24-bit values and as the 256-colour palette's cube, greys and
// xterm's system colours; SGR 0 and 49 give the terminal's own back.
TEST(TerminalScreen, CellsTakeTheColoursTheirSgrNames)
{
    TerminalScreen screen(6, 3);
    // Colour 196 is 16 + 5 * 36, full red in the cube. Colour 67 is 16 + 36 + 2 * 6 + 3, so its
    // steps 1, 2 and 3 give 5F, 87 and AF. Colour 244 is the grey 8 + 10 * (244 - 232) = 128.
    screen.feed("\033[38;2;1;2;3m\033[48;5;196mA\033[38;5;67;48;5;244mB\033[0mC");
    EXPECT_EQ(screen.cell(0, 0), (ScreenCell{U'A', 0x010203, 0xFF0000}));
    EXPECT_EQ(screen.cell(1, 0), (ScreenCell{U'B', 0x5F87AF, 0x808080}));
    EXPECT_EQ(screen.cell(2, 0), (ScreenCell{U'C', DEFAULT_COLOUR, DEFAULT_COLOUR}));
    // The three blank cells after the letters are not part of the row's text.
    EXPECT_EQ(screen.text(0), "ABC");
    // The escape counts from 1 with the row first, so 2;5 is cell (4, 1). SGR 49 resets just the
    // background, and E keeps D's red.
    screen.feed("\033[2;5H\033[31;42mD\033[49mE");
    EXPECT_EQ(screen.cell(4, 1), (ScreenCell{U'D', 0xCD0000, 0x00CD00}));
    EXPECT_EQ(screen.cell(5, 1), (ScreenCell{U'E', 0xCD0000, DEFAULT_COLOUR}));
    // E filled the last column. The cursor stays there, as the wrap waits for the next character.
    EXPECT_EQ(screen.cursor_col(), 5);
    EXPECT_EQ(screen.cursor_row(), 1);
}

// Upper half, lower half, full block and a space in UTF-8, two pixels a
// cell: the symbol's part in the foreground, the rest in the background.
TEST(TerminalScreen, HalfBlocksAreTwoPixelsACell)
{
    TerminalScreen screen(4, 2);
    screen.feed(
        "\033[2;1H"
        "\033[38;2;255;0;0;48;2;0;0;255m\xE2\x96\x80"
        "\033[38;5;46;49m\xE2\x96\x84"
        "\033[38;5;231m\xE2\x96\x88"
        "\033[48;2;16;32;48m ");
    EXPECT_EQ(screen.cell(0, 1).ch, U'\u2580');
    const std::vector<int32_t> pixels = screen.half_block_pixels();
    ASSERT_EQ(pixels.size(), 4u * 4u);
    // Four columns and two rows of cells make 4 x 4 pixels. The text stands in the second row of
    // cells, so its upper halves are pixels 8 to 11 and its lower halves 12 to 15.
    const std::vector<int32_t> top(pixels.begin() + 8, pixels.begin() + 12);
    const std::vector<int32_t> bottom(pixels.begin() + 12, pixels.end());
    // The second cell is a lower half block on the default background, so its top has no colour
    // and its bottom is green (46 = 16 + 5 * 6). A space shows its background in both halves.
    EXPECT_EQ(top, (std::vector<int32_t>{0xFF0000, DEFAULT_COLOUR, 0xFFFFFF, 0x102030}));
    EXPECT_EQ(bottom, (std::vector<int32_t>{0x0000FF, 0x00FF00, 0xFFFFFF, 0x102030}));
    EXPECT_EQ(std::count(pixels.begin(), pixels.begin() + 8, DEFAULT_COLOUR), 8) << "the first row is blank";
}

// Two colours in percent (50 % of 255 rounds to 128), three columns and two
// bands, placed at the cursor's cell (column 1 of cells 2 x 6 pixels); a
// later sixel's clear bits leave the pixels as they were (background 1).
TEST(TerminalScreen, SixelPaintsItsColumnsAtTheCursor)
{
    // In the first band, colour 1 fills column 0, $ goes back to the left edge, and colour 2 skips
    // a column and fills the next two. After the - comes the second band, where N is 78 - 63 = 15:
    // the four upper bits, so rows 6 to 9 of columns 0 and 1.
    const std::string sixel =
        "\033[1;2H\033P0;1;0q\"1;1;3;10#1;2;100;0;0#2;2;0;50;100"
        "#1~!2?$#2?!2~-#1NN\033\\";
    // Cell column 1 begins at pixel 2, so the sixel's columns 0 to 2 land on x = 2 to 4.
    const auto expected = [](int x, int y) -> int32_t {
        if ((x == 2 && y < 10) || (x == 3 && y >= 6 && y < 10))
            return 0xFF0000;
        if ((x == 3 || x == 4) && y < 6)
            return 0x0080FF;
        return DEFAULT_COLOUR;
    };
    // Whole, and a byte at a time, as a slow link brings it.
    for (const bool bytewise : {false, true}) {
        SCOPED_TRACE(bytewise ? "a byte at a time" : "whole");
        TerminalScreen fed(4, 2, 2, 6);
        if (bytewise)
            for (const char c : sixel)
                fed.feed(std::string(1, c));
        else
            fed.feed(sixel);
        ASSERT_EQ(fed.image_pixels().size(), 8u * 12u);
        // The whole screen is compared, so paint outside the sixel's area would be noticed too.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(fed.image_pixels()[y * 8 + x], expected(x, y)) << "pixel " << x << ", " << y;
    }
    TerminalScreen screen(4, 2, 2, 6);
    // The cursor is put back first, so that both sixels start at the same pixel. In the second, ?
    // sets no bits and ~ sets six: column 2 keeps its red, and column 3 turns green in rows 0 to 5
    // and stays as it was below.
    screen.feed(sixel + "\033[1;2H\033P0;1;0q#5;2;0;100;0#5?~\033\\");
    for (int y = 0; y < 12; ++y) {
        EXPECT_EQ(screen.image_pixels()[y * 8 + 2], expected(2, y)) << "row " << y;
        EXPECT_EQ(screen.image_pixels()[y * 8 + 3], y < 6 ? 0x00FF00 : expected(3, y)) << "row " << y;
    }
}

// Two RGB pixels, FF 00 00 and 00 80 FF: in base64 at once, and deflated
// (o=z) as a zlib stream of one stored block (78 01, 01 06 00 F9 FF, the
// six bytes, their Adler-32 07 FF 02 7F) in three chunks of 8 characters.
TEST(TerminalScreen, KittyImagesAreDecodedFromTheirChunks)
{
    // The length is explicit because the pixels contain zero bytes.
    const std::string pixels("\xFF\x00\x00\x00\x80\xFF", 6);
    // m=1 announces another chunk, and the later ones carry just m and data. The three decode to 6
    // + 6 + 5 = 17 bytes, which is the stream's 2 + 5 + 6 + 4. The second image is sent at row 2,
    // column 3, so it must be reported at column 2, row 1.
    const std::string bytes =
        "\033_Ga=T,f=24,s=2,v=1,c=1,r=1;/wAAAID/\033\\"
        "\033[2;3H"
        "\033_Ga=T,f=24,o=z,s=2,v=1,i=1,p=1,q=2,C=1,c=3,r=1,m=1;eAEBBgD5\033\\"
        "\033_Gm=1;//8AAACA\033\\"
        "\033_Gm=0;/wf/An8=\033\\";
    for (const bool bytewise : {false, true}) {
        SCOPED_TRACE(bytewise ? "a byte at a time" : "whole");
        TerminalScreen screen(6, 3);
        if (bytewise)
            for (const char c : bytes)
                screen.feed(std::string(1, c));
        else
            screen.feed(bytes);
        ASSERT_EQ(screen.kitty_images().size(), 2u);
        // Images are kept in the order they arrived.
        const KittyImage &plain = screen.kitty_images()[0], &deflated = screen.kitty_images()[1];
        EXPECT_EQ(plain.payload, pixels);
        EXPECT_EQ(
            std::vector<int>({plain.format, plain.w, plain.h, plain.col, plain.row, plain.cols, plain.rows}),
            std::vector<int>({24, 2, 1, 0, 0, 1, 1}));
        // sent counts the base64 characters and not the decoded bytes: 8 for the plain image, 3 *
        // 8 = 24 for the chunked one.
        EXPECT_EQ(plain.sent, 8u);
        EXPECT_EQ(deflated.payload, pixels);
        EXPECT_EQ(std::vector<int>({deflated.format, deflated.w, deflated.h, deflated.col, deflated.row,
                                    deflated.cols, deflated.rows}),
                  std::vector<int>({24, 2, 1, 2, 1, 3, 1}));
        EXPECT_EQ(deflated.sent, 24u);
        EXPECT_EQ(screen.text(0), "") << "an image is no text";
    }
}

} // namespace
