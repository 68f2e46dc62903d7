// Start-up and shutdown as a user meets them: the built program, its console
// output byte for byte, its exit status, and every failure on the way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
// The end of the line that says where to read how to convert a picture.
const std::string CONVERTING =
    "quilven opens it saved as a PNG, JPEG, GIF, WebP or TIFF, and the section \"Pictures\" of " +
    std::string(QUILVEN_SOURCE_DIR) + "/README.md (or man quilven) says how to make an 8-bit BMP of it\n";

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
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, BANNER + "Use: QUILVEN 'filename.bmp'\n");
        // This build's own sample, a command that runs as it stands.
        EXPECT_EQ(r.err, "quilven: to see it run, try: quilven " + SAMPLE + " (quilven --help lists the keys)\n");
    }
}

// --help and -h print the usage line, the keys, the settings and the exit
// statuses; --version the title and version lines. They answer before the
// PC powers on: an unknown video setting, which the PC notes on stderr as it
// starts, gets no note.
TEST(Startup, HelpAndVersionAnswerWithoutStartingThePC)
{
    const std::vector<std::string> unknown_video = {"QUILVEN_VIDEO=unknown"};
    EXPECT_NE(run_program({}, "", unknown_video).err, ""); // the PC did start for a wrong argument count
    const RunResult help = run_program({"--help"}, "", unknown_video);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(TITLE + "Usage: quilven PICTURE\n", 0), 0u) << help.out;
    for (const char *text :
         {"--version", "./--help", "\nKeys:\n", " ESC ", " Up, Down ", " Z ", " Alt+Enter ", " F12 ",
          " QUILVEN_VIDEO ", " QUILVEN_SCREENSHOT ", " QUILVEN_SCALE ", " QUILVEN_ASPECT ",
          " QUILVEN_FULLSCREEN ", " QUILVEN_KERNELS ",
          "Exit status: 1 after ESC, 2 after a failure (with its message), 0 after --help\n"
          "and --version; 2 whenever standard output could not take the text (said on\n"
          "standard error).\n"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    const RunResult h = run_program({"-h"}, "", unknown_video);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out, help.out);
    const RunResult version = run_program({"--version"}, "", unknown_video);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, TITLE + VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

// Only an argument that is exactly an option is one: ./--help names a file,
// and an option beside a path is one argument too many.
TEST(Startup, FileNamedLikeAnOptionIsGivenWithItsFolder)
{
    const std::string folder = temp_path("options");
    std::filesystem::create_directories(folder);
    write_bmp(folder + "/--help", solid_image(8, 8, 5));
    const RunResult r = run_command({"sh", "-c", "cd \"$1\" && exec \"$0\" ./--help", QUILVEN_BINARY, folder},
                                    "x\033", HEADLESS);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(PROGRESS + "Load image [./--help].\nAllocating palette_matrix."), std::string::npos)
        << r.out;
    const RunResult two = run_program({"--help", SAMPLE}, "", HEADLESS);
    EXPECT_EQ(two.status, 2);
    EXPECT_EQ(two.out, BANNER + "Use: QUILVEN 'filename.bmp'\n");
}

// A path with nothing behind it does not exist; anything else that cannot be
// read says why, in the system's words. Only a regular file is read: a FIFO
// (with no writer, or one that never stops) or a device neither hangs nor
// reads for ever.
TEST(Startup, PathThatCannotBeReadSaysWhy)
{
    const std::string fifo = temp_path("fifo.bmp");
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string samples = std::string(QUILVEN_SOURCE_DIR) + "/samples";
    const std::string readme = std::string(QUILVEN_SOURCE_DIR) + "/README.md";
    const std::string loop = temp_path("loop.bmp");
    std::filesystem::remove(loop);
    std::filesystem::create_symlink(loop, loop);
    const std::string locked = temp_path("locked.bmp");
    write_bmp(locked, solid_image(4, 4, 1));
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    struct Case {
        std::string path, message;
    };
    std::vector<Case> cases = {
        {"no such file.bmp", "does not exist."},
        {"", "does not exist."},
        {"/", "cannot be read: Is a directory."},
        {samples, "cannot be read: Is a directory."},
        {readme + "/picture.bmp", "cannot be read: Not a directory."},
        {loop, "cannot be read: Too many levels of symbolic links."},
        {"/proc/self/mem", "cannot be read: Input/output error."}, // opens, but its first page is no memory
        {fifo, "cannot be read: Operation not supported."},
        {"/dev/zero", "cannot be read: Operation not supported."},
    };
    if (geteuid() != 0) // root reads it anyway
        cases.push_back({locked, "cannot be read: Permission denied."});
    for (const auto &c : cases) {
        const RunResult r = run_program({c.path}, "", HEADLESS);
        EXPECT_EQ(r.status, 2) << c.path;
        EXPECT_EQ(r.out, BANNER + PROGRESS + "Load image [" + c.path + "].\nThe file " + c.path + " " +
                             c.message + "\n");
    }
    // A FIFO with a writer that never stops, as a user's process substitution might be.
    const RunResult fed =
        run_command({"sh", "-c", "yes BM >\"$1\" 2>/dev/null & exec \"$0\" \"$1\"", QUILVEN_BINARY, fifo}, "",
                    HEADLESS, 20);
    EXPECT_EQ(fed.status, 2);
    EXPECT_EQ(fed.out, BANNER + PROGRESS + "Load image [" + fifo + "].\nThe file " + fifo +
                           " cannot be read: Operation not supported.\n");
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
    // The closing text: credit lines, the benchmark note, a quotation; then,
    // with no second at Z's setting, how to measure this machine's rates.
    const std::string closing = m[3];
    EXPECT_NE(closing.find("\n\n" + BENCHMARK_NOTE + "\""), std::string::npos) << closing;
    EXPECT_TRUE(closing.ends_with("\"\n\nThis machine, this run: no whole second ran at Z's setting with pace off and\n"
                                  "the precision view off. For this machine's rates, press Z with pace off (P\n"
                                  "cycles it until the title says \"pace off\") and E off, and hold it for two\n"
                                  "seconds or more before ESC.\n"))
        << closing;
}

// The console line stays as it always was; standard error names the bits
// and where to read how to convert the picture.
TEST(Startup, ImageThatIsNotEightBitIsRefused)
{
    for (int bits : {1, 4, 16, 24, 32}) {
        const std::string path = temp_path("not8.bmp");
        IndexedImage image = solid_image(16, 16, 3);
        BmpFields fields;
        fields.bits_per_pixel = static_cast<uint16_t>(bits);
        write_bmp(path, image, fields);
        const RunResult r = run_program({path}, "", HEADLESS);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out,
                  BANNER + PROGRESS + "Load image [" + path + "].\nThe bitmap must be 8-bit (256 color).\n");
        EXPECT_EQ(r.err, "quilven: " + path + " has " + std::to_string(bits) + " bits per pixel; " + CONVERTING);
    }
}

// A file that starts as no picture quilven opens gets a line that names the
// file and what it opens: a text, an empty file, a PNG's signature cut short.
// One that starts with BM but has no header after it is no BMP.
TEST(Startup, FileThatIsNoPictureIsNamed)
{
    const std::string empty = temp_path("empty.bmp");
    write_bytes(empty, {});
    BmpFields cut;
    cut.truncate_at = 10; // no info header: its size reads as 0
    const std::string stub = temp_path("stub.bmp");
    write_bmp(stub, solid_image(4, 4, 1), cut);
    std::vector<uint8_t> small_header = encode_bmp(solid_image(4, 4, 1));
    small_header[14] = 8; // an info header of 8 bytes has no room for the bits per pixel
    const std::string eight = temp_path("eight.bmp");
    write_bytes(eight, small_header);
    const std::string png_cut = temp_path("cut.png"); // too short for the whole PNG signature
    write_bytes(png_cut, {0x89, 'P', 'N', 'G'});
    const std::string no_picture = " is not a picture quilven opens (BMP, PNG, JPEG, GIF, WebP or TIFF).\n";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(QUILVEN_SOURCE_DIR) + "/README.md", no_picture},
        {empty, no_picture},
        {png_cut, no_picture},
        {stub, " is not a BMP picture.\n"},
        {eight, " is not a BMP picture.\n"},
    };
    for (const auto &[path, message] : cases) {
        const RunResult r = run_program({path}, "", HEADLESS);
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(r.out, BANNER + PROGRESS + "Load image [" + path + "].\nThe file " + path + message);
        EXPECT_EQ(r.err, "");
    }
}

// An 8-bit file compressed in a way the loader cannot read names the way; a
// compressed file of other bits is refused for its bits first.
TEST(Startup, CompressionItCannotReadIsNamed)
{
    const struct {
        uint32_t info_header, compression;
        uint16_t bits;
        std::string message;
    } cases[] = {
        {40, 2, 8, "The bitmap must be uncompressed or RLE8, not RLE4."},
        {40, 3, 8, "The bitmap must be uncompressed or RLE8, not bit fields."},
        {108, 3, 8, "The bitmap must be uncompressed or RLE8, not bit fields."},
        {124, 4, 8, "The bitmap must be uncompressed or RLE8, not JPEG."},
        {124, 5, 8, "The bitmap must be uncompressed or RLE8, not PNG."},
        {56, 6, 8, "The bitmap must be uncompressed or RLE8, not alpha bit fields."},
        {40, 7, 8, "The bitmap must be uncompressed or RLE8, not compression type 7."},
        {40, 0x80000001, 8, "The bitmap must be uncompressed or RLE8, not compression type 2147483649."},
        {40, 2, 4, "The bitmap must be 8-bit (256 color)."},
        {124, 4, 24, "The bitmap must be 8-bit (256 color)."},
    };
    const std::string path = temp_path("compressed.bmp");
    for (const auto &c : cases) {
        BmpFields fields;
        fields.info_header = c.info_header;
        fields.compression = c.compression;
        fields.bits_per_pixel = c.bits;
        write_bmp(path, solid_image(16, 16, 3), fields);
        const RunResult r = run_program({path}, "", HEADLESS);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, BANNER + PROGRESS + "Load image [" + path + "].\n" + c.message + "\n");
    }
}

// Every heap request the start-up makes can fail; each failure names its
// buffer, carries the free-memory figure, and ends with status 2.
TEST(StartupMemoryLimits, EveryOutOfMemoryPathReportsAndEndsWithTwo)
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
        EXPECT_EQ(r.status, 2);
        const std::regex expected(regex_escape(BANNER + c.before) + R"(Not enough memory \(\d+\) for )" +
                                  regex_escape(c.name) + R"(\.\n)");
        EXPECT_TRUE(std::regex_match(r.out, expected)) << r.out;
    }
}

// With the address space too small for a 65536 x 65535 thrashing area the
// loader says so and ends; it never crashes.
TEST(StartupMemoryLimits, HugeHeaderWithoutTheMemoryForItIsReported)
{
    const std::string path = temp_path("huge.bmp");
    BmpFields fields;
    fields.width_field = 65535;
    fields.height_field = 65535;
    fields.truncate_at = 1078 + 100;
    write_bmp(path, solid_image(16, 16, 1), fields);
    const RunResult r = run_command(
        {"sh", "-c", "ulimit -v 2000000 && exec \"$0\" \"$1\"", QUILVEN_BINARY, path}, "", HEADLESS);
    EXPECT_EQ(r.status, 2) << r.err;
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
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex(regex_escape(BANNER + PROGRESS + "Load image [" + path + "].\n") +
                              R"(Not enough memory \(\d+\) for temporary bitmap thrashing area\.\n)")))
            << r.out;
    }
}


// Standard output that cannot take the text (a full disk: /dev/full) is said
// on standard error, once, at the end, in the system's words, and the status
// is the failure's whatever the end; the one-line failure of start-up, which
// standard output lost, is on standard error too. A closed standard output
// is /dev/null: it takes everything, as for standard input.
TEST(Startup, StandardOutputThatTakesNothingIsSaidAndFails)
{
    const std::string missing = temp_path("missing.bmp"), deep = temp_path("deep.bmp"),
                      empty = temp_path("empty.bmp");
    IndexedImage image = solid_image(16, 16, 3);
    BmpFields fields;
    fields.bits_per_pixel = 24;
    write_bmp(deep, image, fields);
    write_bmp(empty, solid_image(0, 10, 1));
    const std::string FULL = "quilven: standard output: No space left on device\n";
    const struct {
        std::vector<std::string> args;
        std::string out; // where standard output goes: >/dev/full, >&-
        std::string err; // a regular expression
        int status;
    } cases[] = {
        {{"--help"}, ">/dev/full", regex_escape(FULL), 2},
        {{"--version"}, ">/dev/full", regex_escape(FULL), 2},
        {{SAMPLE}, ">/dev/full", regex_escape(FULL), 2},
        {{missing}, ">/dev/full", regex_escape("The file " + missing + " does not exist.\n" + FULL), 2},
        {{}, ">/dev/full",
         regex_escape("quilven: to see it run, try: quilven " + SAMPLE + " (quilven --help lists the keys)\n" +
                      "Use: QUILVEN 'filename.bmp'\n" + FULL),
         2},
        {{deep}, ">/dev/full",
         regex_escape("quilven: " + deep + " has 24 bits per pixel; " + CONVERTING +
                      "The bitmap must be 8-bit (256 color).\n" + FULL),
         2},
        {{empty}, ">/dev/full",
         R"(Not enough memory \(\d+\) for temporary bitmap thrashing area\.\n)" + regex_escape(FULL), 2},
        {{"--help"}, ">&-", "", 0},
        {{SAMPLE}, ">&-", "", 1},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {"sh", "-c", "exec \"$0\" \"$@\" " + c.out, QUILVEN_BINARY};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const RunResult r = run_command(argv, "x\033", HEADLESS);
        SCOPED_TRACE((c.args.empty() ? "no argument" : c.args[0]) + " " + c.out);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << r.err;
    }
}

} // namespace
