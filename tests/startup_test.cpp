// Start-up and shutdown as a user meets them: the built program, its console
// output byte for byte, its exit status, and every failure on the way.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "run_program.h"
#include "temp_files.h"

namespace {

const std::string TITLE =
    "QUILVEN 3.1 - real-time rotation, scaling and antialiasing test bench, by the quilven developers\n";
const std::string VERSION = "Built with the 32-bit development tools, version 10.0.";
const std::string BANNER = TITLE + VERSION + "\n\n";
const std::string PROGRESS =
    "Allocating palette.\n"
    "Allocating texture.\n"
    "Allocating composite buffer.\n"
    "Allocating y320.\n Computing y[0,200).\n";
const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
const std::vector<std::string> HEADLESS = {"QUILVEN_VIDEO=none"};

const std::string HELP =
    "This program requires at least a 486 with an integrated 387 grade FPU\n"
    "and the DOS Extender DOS4GW.EXE or a compatible.\n"
    "You may use any of the following keys:\n"
    " ESC will exit the program\n"
    " C   Color antialiasing\n"
    " G   Fast grayscale antialiasing\n"
    "Scaling and Rotation:\n"
    " I   Integer fixed-point Optimized\n"
    " F   Floating-point Optimized\n"
    " M   Mathematical floating-point\n"
    "Antialiasing Filters:\n"
    " N   No Antialiasing\n"
    " B   Post Bilinear Antialiasing\n"
    " T   Post Trilinear Antialiasing (GRAYSCALE ONLY)\n"
    " H   Post um... ghosting/Antialiasing? (GRAYSCALE ONLY)\n"
    " A   Accurate Bilinear Color Antialiasing (COLOR ONLY) (SLOW!)\n"
    "To rotate use left/right arrows. To scale use up/down arrows.\n"
    "Pressing Ctrl w/ arrows will increase speed. Use BACKSPACE to stop.\n\n"
    "Press any key (except ESC) to start...\n";

const std::string BENCHMARK_NOTE =
    "Psst. Testing out the original code or modification you did to it? Then press\n"
    "Z to set a standard scale and rotation factor. On a 486dx4 100mhz 256kb cache\n"
    "60ns DRAM, and an awful PCI Trio32 S3 graphics card:\n"
    "                       I=~43fps  F=~7fps  M=~5fps\n"
    "      I/Grayscale Bilinear=~27fps  Trilinear=~23fps  Hyperlinear=~21.5fps\n"
    "                        I/Color Bilinear=~19fps\n\n";

std::string regex_escape(const std::string &text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

TEST(Startup, WrongArgumentCountShowsUsage)
{
    for (const std::vector<std::string> &args : {std::vector<std::string>{}, {"a.bmp", "b.bmp"}}) {
        const RunResult r = run_program(args, "", HEADLESS);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, BANNER + "Use: QUILVEN 'filename.bmp'\n");
    }
}

TEST(Startup, PathThatCannotBeReadIsReportedAsMissing)
{
    for (const std::string &path :
         std::vector<std::string>{"no such file.bmp", "/", std::string(QUILVEN_SOURCE_DIR) + "/samples"}) {
        const RunResult r = run_program({path}, "", HEADLESS);
        EXPECT_EQ(r.status, 0) << path;
        EXPECT_EQ(r.out,
                  BANNER + PROGRESS + "Load image [" + path + "].\nThe file " + path + " does not exist.\n");
    }
}

// A whole run: start-up text, the blend table's dots on its line, the help
// screen, a key to start, ESC, the closing text, status 1.
TEST(Startup, FullRunPrintsEverythingInOrderAndEndsWithOne)
{
    const RunResult r = run_program({SAMPLE}, "x\033", HEADLESS);
    EXPECT_EQ(r.status, 1);
    const std::string expected =
        regex_escape(BANNER + PROGRESS + "Load image [" + SAMPLE + "].\n" +
                     "Allocating palette_matrix.\n Computing Color Bilinear Antialiasing matrix" +
                     std::string(256, '.') + "\n" + TITLE + VERSION) +
        R"( Memory (\d+)\. Stack (\d+)\.\n\n)" + regex_escape(HELP) + R"(([\s\S]*))";
    std::smatch m;
    ASSERT_TRUE(std::regex_match(r.out, m, std::regex(expected))) << r.out;
    EXPECT_GT(std::stoull(m[1]), 0u);
    EXPECT_GT(std::stoull(m[2]), 64 * 1024u); // the main thread's stack, nearly all of it free
    EXPECT_LE(std::stoull(m[1]), 0xFFFFFFFFull);
    // The closing text: credit lines, the benchmark note, a quotation.
    const std::string closing = m[3];
    EXPECT_NE(closing.find("\n\n" + BENCHMARK_NOTE + "\""), std::string::npos) << closing;
    EXPECT_EQ(closing.substr(closing.size() - 3), "\"\n\n");
}

TEST(Startup, ImageThatIsNotEightBitIsRefused)
{
    for (int bits : {1, 4, 24, 32}) {
        const std::string path = temp_path("not8.bmp");
        IndexedImage image = solid_image(16, 16, 3);
        BmpFields fields;
        fields.bits_per_pixel = static_cast<uint16_t>(bits);
        write_bmp(path, image, fields);
        const RunResult r = run_program({path}, "", HEADLESS);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out,
                  BANNER + PROGRESS + "Load image [" + path + "].\nThe bitmap must be 8-bit (256 color).\n");
    }
}

// Every heap request the start-up makes can fail; each failure names its
// buffer, carries the free-memory figure, and ends with status 0.
TEST(Startup, EveryOutOfMemoryPathReportsAndEndsWithZero)
{
    const std::string load = PROGRESS + "Load image [" + SAMPLE + "].\n";
    struct Case {
        size_t size;
        int nth;
        std::string before, name;
    } cases[] = {
        {768, 1, "Allocating palette.\n", "palette"},
        {65536, 1, "Allocating palette.\nAllocating texture.\n", "texture map"},
        {64000, 1, "Allocating palette.\nAllocating texture.\nAllocating composite buffer.\n",
         "composite buffer"},
        {800, 1, PROGRESS, "y320 table"},
        {54, 1, load, "BMP header"},
        {1024, 1, load, "temp palette"},
        {65536, 2, load, "temporary bitmap thrashing area"}, // 256 x 256: the same size as texture
        {65536, 3, load + "Allocating palette_matrix.\n Computing Color Bilinear Antialiasing matrix",
         "palette_matrix"},
    };
    for (const Case &c : cases) {
        const RunResult r = run_program({SAMPLE}, "",
                                        {"QUILVEN_VIDEO=none", "LD_PRELOAD=" FAIL_ALLOC_LIBRARY,
                                         "FAIL_ALLOC_SIZE=" + std::to_string(c.size),
                                         "FAIL_ALLOC_NTH=" + std::to_string(c.nth)});
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.status, 0);
        const std::regex expected(regex_escape(BANNER + c.before) + R"(Not enough memory \(\d+\) for )" +
                                  regex_escape(c.name) + R"(\.\n)");
        EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
    }
}

// With the address space too small for a 65536 x 65535 thrashing area the
// loader says so and ends; it never crashes.
TEST(Startup, HugeHeaderWithoutTheMemoryForItIsReported)
{
    const std::string path = temp_path("huge.bmp");
    BmpFields fields;
    fields.width_field = 65535;
    fields.height_field = 65535;
    fields.truncate_at = 1078 + 100;
    write_bmp(path, solid_image(16, 16, 1), fields);
    const RunResult r = run_command(
        {"sh", "-c", "ulimit -v 2000000 && exec \"$0\" \"$1\"", QUILVEN_BINARY, path}, "", HEADLESS);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex(regex_escape(BANNER + PROGRESS + "Load image [" + path + "].\n") +
                          R"(Not enough memory \(\d+\) for temporary bitmap thrashing area\.\n)")))
        << r.out;
}

TEST(Startup, EmptyImageHasNoThrashingArea)
{
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}}) {
        const std::string path = temp_path("empty.bmp");
        write_bmp(path, solid_image(w, h, 1));
        const RunResult r = run_program({path}, "", HEADLESS);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex(regex_escape(BANNER + PROGRESS + "Load image [" + path + "].\n") +
                              R"(Not enough memory \(\d+\) for temporary bitmap thrashing area\.\n)")))
            << r.out;
    }
}

} // namespace
