// The accurate colour filter on single pixels: the worked target and ties.
// Uniform windows and whole passes against the replayed scan are rows of the
// table in filters_test.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/buffers.h"
#include "filter_frames.h"
#include "filters/filters.h"

namespace {

class AccurateColorBilinearTest : public ::testing::Test {
protected:
    void SetUp() override { use_filter_buffers(); }

    // Colours placed at the given indices, every other entry far from them.
    static void make_palette(std::initializer_list<std::pair<int, std::array<int, 3>>> entries)
    {
        std::vector<uint8_t> pal(PALETTE_BYTES);
        for (int k = 0; k < 256; ++k)
            pal[3 * k] = 0, pal[3 * k + 1] = 63, pal[3 * k + 2] = 63;
        for (const auto &[k, colour] : entries)
            for (int c = 0; c < 3; ++c)
                pal[3 * k + c] = (uint8_t)colour[c];
        set_palette(pal);
    }

    // The first pixel of the scan, row 1, column 61: its left and up
    // neighbours lie on the border, so it sees exactly these five indices.
    static int filter_first_pixel(int centre, int left, int right, int up, int down)
    {
        Frame frame(COMPOSITE_BYTES, 0);
        auto put = [&](int row, int column, int index) {
            frame[row * SCREEN_WIDTH + column] = (uint8_t)index;
        };
        put(1, 61, centre);
        put(1, 60, left);
        put(1, 62, right);
        put(0, 61, up);
        put(2, 61, down);
        write_composite(frame);
        accurate_color_bilinear();
        return composite[SCREEN_WIDTH + 61];
    }
};

// Centre (60, 2, 30) with left (10, 50, 40), right (20, 10, 0), up
// (63, 63, 63) and down (0, 0, 20) aims at (41, 16, 30).
TEST_F(AccurateColorBilinearTest, WorkedTargetFindsTheLowestEntryOfThatColour)
{
    make_palette({{1, {60, 2, 30}},
                  {2, {10, 50, 40}},
                  {3, {20, 10, 0}},
                  {4, {63, 63, 63}},
                  {5, {0, 0, 20}},
                  {90, {41, 16, 31}},
                  {150, {41, 16, 30}},
                  {120, {41, 16, 30}}});
    EXPECT_EQ(filter_first_pixel(1, 2, 3, 4, 5), 120);
}

// Two colours one step from the target: the lower index, whichever colour.
TEST_F(AccurateColorBilinearTest, EqualDistancesGoToTheLowerIndex)
{
    const std::array<int, 3> above = {42, 16, 30}, below = {41, 15, 30};
    for (auto [low, high] : {std::pair{above, below}, {below, above}}) {
        make_palette({{1, {60, 2, 30}},
                      {2, {10, 50, 40}},
                      {3, {20, 10, 0}},
                      {4, {63, 63, 63}},
                      {5, {0, 0, 20}},
                      {100, low},
                      {101, high}});
        EXPECT_EQ(filter_first_pixel(1, 2, 3, 4, 5), 100);
    }
}

} // namespace
