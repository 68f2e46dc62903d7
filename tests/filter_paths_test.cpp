// Every faster path of the five filters against the plain scan, byte for
// byte over the whole frame: random windows by the thousand, passes
// compounding on their own result (key W), random palettes and tables, each
// path a test of its own (skipped, saying so, where this CPU cannot run
// it). And
// the wavefront itself against the row-by-row scan, for band sizes that
// leave remainders and for the skews its proof asks for, with the proof's
// bound shown tight. The plain scans are checked against the slow replays
// in filters_test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "filter_frames.h"
#include "kernel_path_params.h"
#include "filters/filter_steps.h"
#include "filters/filter_wavefront.h"
#include "filters/filter_wavefront_kernels.h"
#include "filters/filters.h"

namespace {

struct FilterKernelOf {
    const char *name;
    FilterKernel FilterPath::*kernel;
    int windows; // random windows; the plain accurate search is slow
};

const FilterKernelOf FILTERS[] = {
    {"bilinear", &FilterPath::bilinear, 1500},
    {"trilinear", &FilterPath::trilinear, 1500},
    {"hyperlinear", &FilterPath::hyperlinear, 1500},
    {"color_bilinear", &FilterPath::color_bilinear, 1500},
    {"accurate_color_bilinear", &FilterPath::accurate_color_bilinear, 40},
};

// Few indices in some windows, so that neighbours repeat and colours tie.
Frame random_window(std::mt19937 &rng)
{
    const int sizes[] = {2, 5, 16, 256};
    return random_frame(rng, sizes[rng() % 4]);
}

void random_tables(std::mt19937 &rng)
{
    set_palette(random_palette(rng, 1 + static_cast<int>(rng() % 256)));
    for (int k = 0; k < MATRIX_BYTES; ++k)
        palette_matrix[k] = static_cast<uint8_t>(rng());
}

Frame after(FilterKernel kernel, const Frame &frame, int passes = 1)
{
    write_composite(frame);
    for (int pass = 0; pass < passes; ++pass)
        kernel();
    return read_composite();
}

class FilterPaths : public testing::Test {
protected:
    void SetUp() override { use_filter_buffers(); }
};

// The table holds plain first and then every path the CPU's features allow;
// the run takes the one QUILVEN_KERNELS names, or the fastest.
TEST_F(FilterPaths, TheTableHoldsWhatThisCpuRunsAndTheRunTakesTheChosenPath)
{
    const auto paths = filter_paths();
    EXPECT_EQ(table_paths(paths), paths_this_cpu_runs());
    EXPECT_EQ(paths.front().bilinear, bilinear_plain);
    EXPECT_EQ(kernel_path_name(filter_path().path), expected_path_choice());
}

// One faster path against plain; skipped, saying why, where this CPU cannot run it.
class FilterPathVsPlain : public FilterPaths, public testing::WithParamInterface<KernelPath> {
protected:
    void SetUp() override
    {
        FilterPaths::SetUp();
        std::string why;
        path = path_entry(filter_paths(), GetParam(), why);
        if (!path)
            GTEST_SKIP() << why;
    }

    const FilterPath *path = nullptr;
    const FilterPath &plain = filter_paths().front();
};

TEST_P(FilterPathVsPlain, RandomWindowsGiveThePlainBytes)
{
    for (const FilterKernelOf &filter : FILTERS) {
        std::mt19937 rng(61);
        for (int w = 0; w < filter.windows; ++w) {
            if (w % 50 == 0)
                random_tables(rng);
            const Frame frame = random_window(rng);
            ASSERT_TRUE(same_frame(after(path->*filter.kernel, frame), after(plain.*filter.kernel, frame)))
                << filter.name << " on " << kernel_path_name(path->path) << ", window " << w;
        }
    }
}

// Key W: the filter runs on its own last result, frame after frame.
TEST_P(FilterPathVsPlain, CompoundingPassesGiveThePlainBytes)
{
    for (const FilterKernelOf &filter : FILTERS) {
        std::mt19937 rng(67);
        random_tables(rng);
        const int passes = filter.windows > 100 ? 40 : 4;
        write_composite(random_window(rng));
        for (int pass = 1; pass <= passes; ++pass) {
            const Frame before = read_composite();
            (plain.*filter.kernel)();
            const Frame expected = read_composite();
            write_composite(before);
            (path->*filter.kernel)();
            ASSERT_TRUE(same_frame(read_composite(), expected))
                << filter.name << " on " << kernel_path_name(path->path) << ", pass " << pass;
        }
    }
}

// The same window under palettes that change between passes: no path may
// keep an answer of the palette before (the accurate filter's searches).
TEST_P(FilterPathVsPlain, EachPassTakesThePaletteItFinds)
{
    std::mt19937 rng(79);
    const Frame frame = random_frame(rng, 16);
    for (int palette = 0; palette < 4; ++palette) {
        random_tables(rng);
        ASSERT_TRUE(same_frame(after(path->accurate_color_bilinear, frame), after(plain.accurate_color_bilinear, frame)))
            << kernel_path_name(path->path) << ", palette " << palette;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, FilterPathVsPlain, testing::ValuesIn(faster_kernel_paths()),
                         kernel_path_test_name);

// ---- The wavefront against the row-by-row scan -------------------------------

template <int ROWS, int SKEW, typename Step>
testing::AssertionResult wavefront_matches_scan(Step step, int windows)
{
    std::mt19937 rng(71 + ROWS * 10 + SKEW);
    for (int w = 0; w < windows; ++w) {
        const Frame frame = random_window(rng);
        write_composite(frame);
        filter_scan(step);
        const Frame scanned = read_composite();
        write_composite(frame);
        filter_wavefront<ROWS, SKEW>(step);
        testing::AssertionResult same = same_frame(read_composite(), scanned);
        if (!same)
            return same << " (window " << w << ")";
    }
    return testing::AssertionSuccess();
}

// Bands of 1 row, of sizes that leave a remainder of 198 rows (5, 8, 13),
// that divide it (9, 11), and wider than the inside (256).
template <int SKEW, typename Step>
void every_band_size(const char *name, Step step)
{
    SCOPED_TRACE(name);
    EXPECT_TRUE((wavefront_matches_scan<1, SKEW>(step, 20)));
    EXPECT_TRUE((wavefront_matches_scan<5, SKEW>(step, 100)));
    EXPECT_TRUE((wavefront_matches_scan<8, SKEW>(step, 1000)));
    EXPECT_TRUE((wavefront_matches_scan<9, SKEW>(step, 100)));
    EXPECT_TRUE((wavefront_matches_scan<11, SKEW>(step, 100)));
    EXPECT_TRUE((wavefront_matches_scan<13, SKEW>(step, 100)));
    EXPECT_TRUE((wavefront_matches_scan<256, SKEW>(step, 20)));
}

TEST_F(FilterPaths, WavefrontWithTheProvenSkewIsTheScan)
{
    std::mt19937 rng(73);
    random_tables(rng);
    const unsigned char *matrix = palette_matrix;
    every_band_size<1>("bilinear", [](unsigned char *p) { bilinear_step(p); });
    every_band_size<1>("trilinear", [](unsigned char *p) { trilinear_step(p); });
    every_band_size<1>("color_bilinear", [matrix](unsigned char *p) { color_bilinear_step(matrix, p); });
    every_band_size<2>("hyperlinear", [](unsigned char *p) { hyperlinear_step(p); });
    // A larger skew than needed is also the scan.
    EXPECT_TRUE((wavefront_matches_scan<8, 3>([](unsigned char *p) { hyperlinear_step(p); }, 100)));
}

// Colour bilinear's rows in registers against the plain scan, for as many
// rows in flight as leave a remainder of the 198 (5, 8, 13), as divide them
// (2, 9, 11), and one: the band left over, the ramps and the values handed
// from row to row.
template <int ROWS>
testing::AssertionResult color_rows_match_scan(int windows)
{
    std::mt19937 rng(83 + ROWS);
    for (int w = 0; w < windows; ++w) {
        if (w % 25 == 0)
            random_tables(rng);
        const Frame frame = random_window(rng);
        write_composite(frame);
        color_bilinear_plain();
        const Frame scanned = read_composite();
        write_composite(frame);
        color_bilinear_rows<ROWS>();
        testing::AssertionResult same = same_frame(read_composite(), scanned);
        if (!same)
            return same << " (" << ROWS << " rows, window " << w << ")";
    }
    return testing::AssertionSuccess();
}

TEST_F(FilterPaths, ColourBilinearRowsAreTheScan)
{
    EXPECT_TRUE(color_rows_match_scan<1>(20));
    EXPECT_TRUE(color_rows_match_scan<2>(50));
    EXPECT_TRUE(color_rows_match_scan<5>(100));
    EXPECT_TRUE(color_rows_match_scan<8>(100));
    EXPECT_TRUE(color_rows_match_scan<9>(100));
    EXPECT_TRUE(color_rows_match_scan<11>(100));
    EXPECT_TRUE(color_rows_match_scan<13>(100));
}

// Hyperlinear writes its diagonals, so the steps that meet lie two rows and
// two columns apart: one column of skew is too little.
TEST_F(FilterPaths, HyperlinearNeedsTwoColumnsOfSkew)
{
    EXPECT_FALSE((wavefront_matches_scan<8, 1>([](unsigned char *p) { hyperlinear_step(p); }, 10)));
}

} // namespace
