// Every search path, the plain one included, against a reference written
// apart from them, for every target colour on palettes with and without
// repeated colours and ties; each faster path a test of its own (skipped,
// saying so, where this CPU cannot run it).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/buffers.h"
#include "filter_frames.h"
#include "kernel_path_params.h"
#include "filters/nearest_color.h"
#include "reference_filters.h"

namespace {

std::vector<std::vector<uint8_t>> test_palettes()
{
    std::mt19937 rng(31);
    std::vector<std::vector<uint8_t>> palettes = {random_palette(rng), random_palette(rng),
                                                  random_palette(rng, 64), random_palette(rng, 5),
                                                  std::vector<uint8_t>(PALETTE_BYTES, 63)};
    // Extremes only, so that many entries tie at the largest distances.
    std::vector<uint8_t> corners(PALETTE_BYTES);
    for (uint8_t &c : corners)
        c = (rng() & 1) ? 63 : 0;
    palettes.push_back(corners);
    return palettes;
}

// The table holds plain first and then every path the CPU's features allow;
// the run takes the one QUILVEN_KERNELS names, or the fastest.
TEST(NearestColorTest, TheTableHoldsWhatThisCpuRunsAndTheRunTakesTheChosenPath)
{
    const auto paths = nearest_color_paths();
    const std::vector<std::string> names = table_paths(paths);
    ASSERT_EQ(names, paths_this_cpu_runs());
    EXPECT_EQ(paths.front().search, nearest_color_plain);
    const auto chosen = std::find(names.begin(), names.end(), expected_path_choice()) - names.begin();
    EXPECT_EQ(nearest_color_search(), paths[static_cast<size_t>(chosen)].search);
}

// Every target on every test palette, the search against the reference.
void search_gives_the_reference(const NearestColorPath &path)
{
    use_filter_buffers();
    const auto palettes = test_palettes();
    for (std::size_t p = 0; p < palettes.size(); ++p) {
        set_palette(palettes[p]);
        PaletteColumns columns;
        split_palette(columns);
        for (int t = 0; t < 64 * 64 * 64; ++t)
            ASSERT_EQ(path.search(columns, t >> 12, (t >> 6) & 63, t & 63),
                      reference_nearest(palettes[p], t >> 12, (t >> 6) & 63, t & 63))
                << kernel_path_name(path.path) << ", palette " << p << ", target " << (t >> 12) << " "
                << ((t >> 6) & 63) << " " << (t & 63);
    }
}

TEST(NearestColorTest, PlainGivesTheReferenceForEveryTarget)
{
    search_gives_the_reference(nearest_color_paths().front());
}

class NearestColorPathTest : public testing::TestWithParam<KernelPath> {};

TEST_P(NearestColorPathTest, GivesTheReferenceForEveryTarget)
{
    std::string why;
    const NearestColorPath *path = path_entry(nearest_color_paths(), GetParam(), why);
    if (!path)
        GTEST_SKIP() << why;
    search_gives_the_reference(*path);
}

INSTANTIATE_TEST_SUITE_P(EveryPath, NearestColorPathTest, testing::ValuesIn(faster_kernel_paths()),
                         kernel_path_test_name);

} // namespace
