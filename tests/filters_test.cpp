// The grayscale filters and what all five post-filters share: the worked
// single-pixel examples to the digit, frames they must leave alone, the
// pixels each may write, compounding, and the slow replays of reference_filters.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "common/buffers.h"
#include "filter_frames.h"
#include "filters/filters.h"
#include "reference_filters.h"

namespace {

struct Filter {
    const char *name;
    void (*run)();
    bool writes_border;
};

const Filter ALL_FILTERS[] = {
    {"bilinear", bilinear, false},
    {"trilinear", trilinear, false},
    {"hyperlinear", hyperlinear, true},
    {"color_bilinear", color_bilinear, false},
    {"accurate_color_bilinear", accurate_color_bilinear, false},
};

int at(const Frame &f, int row, int column) { return f[row * SCREEN_WIDTH + column]; }

bool in_view(int column) { return column >= VIEW_LEFT && column < VIEW_LEFT + VIEW_SIZE; }

bool on_view_border(int row, int column)
{
    return in_view(column) && (row == 0 || row == SCREEN_HEIGHT - 1 || column == VIEW_LEFT ||
                               column == VIEW_LEFT + VIEW_SIZE - 1);
}

class FiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_filter_buffers();
        std::mt19937 rng(7);
        set_palette(random_palette(rng, 200));
        for (int k = 0; k < MATRIX_BYTES; ++k)
            palette_matrix[k] = (uint8_t)rng();
    }
};

struct WorkedExample {
    void (*run)();
    int first_row, first_column;
    std::vector<std::vector<int>> rows;
};

// One 255 at row 100, column 100 of a window of 0s; pixels outside the
// listed block stay 0.
TEST_F(FiltersTest, SingleBrightPixelGivesTheWorkedValues)
{
    const WorkedExample examples[] = {
        {bilinear, 99, 98, {{0, 0, 31, 3, 0}, {0, 31, 135, 17, 2}, {0, 3, 17, 4, 0}, {0, 0, 2, 0, 0}}},
        {trilinear, 99, 98, {{0, 15, 16, 16, 1}, {0, 17, 131, 10, 1}, {1, 9, 10, 9, 1}, {0, 1, 1, 1, 0}}},
        {hyperlinear,
         98,
         94,
         {{0, 0, 0, 0, 15, 1, 2},
          {0, 0, 0, 7, 2, 2, 0},
          {0, 0, 4, 2, 2, 0, 0},
          {0, 2, 1, 1, 0, 0, 0},
          {1, 0, 0, 0, 0, 0, 0}}},
    };
    for (const WorkedExample &example : examples) {
        Frame frame(COMPOSITE_BYTES, 0);
        frame[100 * SCREEN_WIDTH + 100] = 255;
        write_composite(frame);
        example.run();
        const Frame after = read_composite();
        Frame expected(COMPOSITE_BYTES, 0);
        for (std::size_t r = 0; r < example.rows.size(); ++r)
            for (std::size_t c = 0; c < example.rows[r].size(); ++c)
                expected[(example.first_row + r) * SCREEN_WIDTH + example.first_column + c] =
                    (uint8_t)example.rows[r][c];
        for (int row = 0; row < SCREEN_HEIGHT; ++row)
            for (int column = 0; column < SCREEN_WIDTH; ++column)
                ASSERT_EQ(at(after, row, column), at(expected, row, column))
                    << "row " << row << ", column " << column << " (first listed row " << example.first_row
                    << ")";
    }
}

TEST_F(FiltersTest, UniformWindowIsLeftAlone)
{
    for (void (*run)() : {bilinear, trilinear, hyperlinear})
        for (int value : {0, 1, 128, 254, 255}) {
            const Frame frame(COMPOSITE_BYTES, (uint8_t)value);
            write_composite(frame);
            run();
            EXPECT_EQ(read_composite(), frame) << "value " << value;
        }
}

// Each pixel holds its column within the window (0 to 199): screen columns
// 256 to 259 would not fit a byte.
TEST_F(FiltersTest, ColumnRampIsLeftAloneByBilinearAndTrilinear)
{
    Frame frame(COMPOSITE_BYTES, 0);
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int column = VIEW_LEFT; column < VIEW_LEFT + VIEW_SIZE; ++column)
            frame[row * SCREEN_WIDTH + column] = (uint8_t)(column - VIEW_LEFT);
    for (void (*run)() : {bilinear, trilinear}) {
        write_composite(frame);
        run();
        EXPECT_EQ(read_composite(), frame);
    }
}

// Panels and the columns right of the window never change; the border
// changes only under hyperlinear, which does write it on a busy frame.
TEST_F(FiltersTest, WritesStayWhereEachFilterMayWrite)
{
    std::mt19937 rng(11);
    const Frame before = random_frame(rng);
    for (const Filter &filter : ALL_FILTERS) {
        write_composite(before);
        filter.run();
        const Frame after = read_composite();
        bool border_changed = false;
        for (int row = 0; row < SCREEN_HEIGHT; ++row)
            for (int column = 0; column < SCREEN_WIDTH; ++column) {
                const bool changed = at(after, row, column) != at(before, row, column);
                if (!in_view(column) || (on_view_border(row, column) && !filter.writes_border)) {
                    ASSERT_FALSE(changed) << filter.name << " wrote row " << row << ", column " << column;
                }
                border_changed |= changed && on_view_border(row, column);
            }
        EXPECT_EQ(border_changed, filter.writes_border) << filter.name;
    }
}

// A second pass works on the first pass's result as a fresh frame would:
// nothing carries over from one call to the next.
TEST_F(FiltersTest, SecondPassFiltersTheFirstPassResult)
{
    std::mt19937 rng(13);
    const Frame frame = random_frame(rng, 40);
    for (const Filter &filter : ALL_FILTERS) {
        write_composite(frame);
        filter.run();
        const Frame once = read_composite();
        filter.run();
        const Frame twice = read_composite();
        EXPECT_NE(twice, once) << filter.name;

        write_composite(frame);
        filter.run(); // a different frame in between
        write_composite(once);
        filter.run();
        EXPECT_EQ(read_composite(), twice) << filter.name;
    }
}

// Closed forms of the weights, read from a replay of the scan.
TEST_F(FiltersTest, BilinearAndTrilinearMatchTheReplayedScan)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 3; ++round) {
        const Frame frame = random_frame(rng, round == 0 ? 256 : 8);
        write_composite(frame);
        bilinear();
        EXPECT_EQ(read_composite(), replay_scan(frame, bilinear_step));
        write_composite(frame);
        trilinear();
        EXPECT_EQ(read_composite(), replay_scan(frame, trilinear_step));
    }
}

// hyperlinear writes its neighbours, so it is replayed in place, by row and
// column, on a two-dimensional copy.
TEST_F(FiltersTest, HyperlinearMatchesAnInPlaceReplay)
{
    std::mt19937 rng(19);
    const Frame frame = random_frame(rng);
    const Frame expected = replay_hyperlinear(frame);
    write_composite(frame);
    hyperlinear();
    const Frame after = read_composite();
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int column = 0; column < SCREEN_WIDTH; ++column)
            ASSERT_EQ(at(after, row, column), at(expected, row, column))
                << "row " << row << ", column " << column;
}

} // namespace
