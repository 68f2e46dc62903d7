// The blend table against a slow integer reference on several palettes, its
// worked blends, its progress dots, and color_bilinear on the all-zero table
// of a one-colour palette. Its uniform windows and whole passes against the
// replayed scan are rows of the table in filters_test.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "captured_stdout.h"
#include "common/buffers.h"
#include "filter_frames.h"
#include "filters/filters.h"
#include "reference_filters.h"

namespace {

std::vector<uint8_t> computed_matrix(const std::vector<uint8_t> &pal, std::string *printed = nullptr)
{
    set_palette(pal);
    const std::string out = captured_stdout(setup_matrix);
    if (printed)
        *printed = out;
    return std::vector<uint8_t>(palette_matrix, palette_matrix + MATRIX_BYTES);
}

class BlendMatrixTest : public ::testing::Test {
protected:
    void SetUp() override { use_filter_buffers(); }
};

TEST_F(BlendMatrixTest, MatchesTheIntegerReference)
{
    std::mt19937 rng(3);
    const std::vector<std::vector<uint8_t>> palettes = {random_palette(rng), random_palette(rng),
                                                        random_palette(rng, 40), random_palette(rng, 3)};
    for (std::size_t p = 0; p < palettes.size(); ++p)
        EXPECT_EQ(computed_matrix(palettes[p]), reference_matrix(palettes[p])) << "palette " << p;
}

TEST_F(BlendMatrixTest, OneColourEverywhereGivesAllZeros)
{
    const std::vector<uint8_t> pal = [] {
        std::vector<uint8_t> p(PALETTE_BYTES);
        for (int k = 0; k < 256; ++k)
            p[3 * k] = 20, p[3 * k + 1] = 40, p[3 * k + 2] = 60;
        return p;
    }();
    EXPECT_EQ(computed_matrix(pal), std::vector<uint8_t>(MATRIX_BYTES, 0));
}

// Entry (i, i) is the first index holding colour i.
TEST_F(BlendMatrixTest, DiagonalIsTheFirstEntryOfEachColour)
{
    std::mt19937 rng(5);
    const std::vector<uint8_t> pal = random_palette(rng, 50);
    const std::vector<uint8_t> matrix = computed_matrix(pal);
    for (int i = 0; i < 256; ++i) {
        int first = 0;
        while (pal[3 * first] != pal[3 * i] || pal[3 * first + 1] != pal[3 * i + 1] ||
               pal[3 * first + 2] != pal[3 * i + 2])
            ++first;
        EXPECT_EQ(matrix[i * 256 + i], first) << "colour " << i;
    }
}

// White as the row and black as the column blend to (15, 15, 15); swapped,
// to (47, 47, 47), so the table is not symmetric.
TEST_F(BlendMatrixTest, WhiteAndBlackBlendByRowAndColumnWeights)
{
    std::vector<uint8_t> pal(PALETTE_BYTES);
    for (int k = 0; k < 256; ++k) // far from both blends: red 63, green 0, blue 63
        pal[3 * k] = 63, pal[3 * k + 1] = 0, pal[3 * k + 2] = 63;
    auto put = [&](int k, int v) { pal[3 * k] = pal[3 * k + 1] = pal[3 * k + 2] = (uint8_t)v; };
    put(10, 63);
    put(20, 0);
    put(30, 16); // one step from (15, 15, 15) in every component
    put(40, 15);
    put(50, 47);
    put(60, 47); // the same colour again: the lower index wins
    const std::vector<uint8_t> matrix = computed_matrix(pal);
    EXPECT_EQ(matrix[10 * 256 + 20], 40);
    EXPECT_EQ(matrix[20 * 256 + 10], 50);
}

TEST_F(BlendMatrixTest, PrintsOneDotPerRowThenALineEnd)
{
    std::mt19937 rng(9);
    std::string printed;
    computed_matrix(random_palette(rng), &printed);
    EXPECT_EQ(printed, std::string(256, '.') + "\n");
}

TEST_F(BlendMatrixTest, ColorBilinearWithOneColourEverywhereZeroesTheInside)
{
    std::vector<uint8_t> pal(PALETTE_BYTES, 33);
    computed_matrix(pal);
    std::mt19937 rng(25);
    const Frame frame = random_frame(rng);
    write_composite(frame);
    color_bilinear();
    EXPECT_EQ(read_composite(), with_inside(frame, 0));
}

} // namespace
