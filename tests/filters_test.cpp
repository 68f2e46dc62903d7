// The grayscale filters and what all five post-filters share: the worked
// single-pixel examples to the digit, and one table of the five for frames
// they must leave alone (or fill with a lower entry of the same colour), the
// pixels each may write, compounding, and the slow replays of
// reference_filters.
#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "captured_stdout.h"
#include "common/buffers.h"
#include "filter_frames.h"
#include "filters/filters.h"
#include "reference_filters.h"

namespace {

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

// ---- One table of the five filters ---------------------------------------

// One index everywhere, and the index the inside must become.
struct UniformWindow {
    int value, becomes;
};

struct Filter {
    const char *name;
    void (*run)();
    bool writes_border;
    // Sets the palette and table the windows are filtered with, then lists them.
    std::vector<UniformWindow> (*uniform_windows)();
    // The replayed scan: rounds drawn from one seed, each setting what the
    // filter reads besides the frame and returning the frame; the replay
    // reads the same palette and table.
    unsigned seed;
    int rounds;
    Frame (*scan_round)(std::mt19937 &rng, int round);
    Frame (*replay)(const Frame &before);
};

void PrintTo(const Filter &filter, std::ostream *out) { *out << filter.name; }

// A grey value averages to itself, whatever the palette.
std::vector<UniformWindow> grey_windows() { return {{0, 0}, {1, 1}, {128, 128}, {254, 254}, {255, 255}}; }

// A random palette whose entry twin repeats the colour of the lower entry
// first: a uniform window of either takes first.
void set_palette_with_twin(unsigned seed, int first, int twin)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> pal = random_palette(rng);
    for (int c = 0; c < 3; ++c)
        pal[3 * twin + c] = pal[3 * first + c];
    set_palette(pal);
}

// On the table of a real palette, as setup_matrix makes it.
std::vector<UniformWindow> color_bilinear_windows()
{
    set_palette_with_twin(23, 70, 200);
    captured_stdout(setup_matrix); // its progress dots are the blend suite's concern
    return {{70, 70}, {200, 70}};
}

std::vector<UniformWindow> accurate_color_bilinear_windows()
{
    set_palette_with_twin(41, 90, 230);
    return {{90, 90}, {230, 90}, {0, 0}};
}

// Few indices after the first round, so that neighbours often repeat.
Frame grey_round(std::mt19937 &rng, int round) { return random_frame(rng, round == 0 ? 256 : 8); }

Frame any_index_round(std::mt19937 &rng, int) { return random_frame(rng); }

// A random table has no symmetry, so a swapped row and column or a changed
// order of lookups shows at once.
Frame color_bilinear_round(std::mt19937 &rng, int round)
{
    for (int k = 0; k < MATRIX_BYTES; ++k)
        palette_matrix[k] = (uint8_t)rng();
    return random_frame(rng, round == 0 ? 256 : 12);
}

// Palettes of few colours give ties and repeated entries to the search.
const int ACCURATE_DISTINCT_COLOURS[] = {256, 256, 30, 4};

Frame accurate_color_bilinear_round(std::mt19937 &rng, int round)
{
    set_palette(random_palette(rng, ACCURATE_DISTINCT_COLOURS[round]));
    return random_frame(rng);
}

Frame replay_bilinear(const Frame &before) { return replay_scan(before, bilinear_step); }

Frame replay_trilinear(const Frame &before) { return replay_scan(before, trilinear_step); }

Frame replay_color_bilinear(const Frame &before)
{
    return replay_scan(before, color_bilinear_step(palette_matrix));
}

Frame replay_accurate_color_bilinear(const Frame &before)
{
    return replay_scan(before,
                       accurate_color_bilinear_step(std::vector<uint8_t>(palette, palette + PALETTE_BYTES)));
}

const Filter FILTERS[] = {
    {"bilinear", bilinear, false, grey_windows, 17, 3, grey_round, replay_bilinear},
    {"trilinear", trilinear, false, grey_windows, 17, 3, grey_round, replay_trilinear},
    {"hyperlinear", hyperlinear, true, grey_windows, 19, 1, any_index_round, replay_hyperlinear},
    {"color_bilinear", color_bilinear, false, color_bilinear_windows, 21, 3, color_bilinear_round,
     replay_color_bilinear},
    {"accurate_color_bilinear", accurate_color_bilinear, false, accurate_color_bilinear_windows, 43,
     (int)std::size(ACCURATE_DISTINCT_COLOURS), accurate_color_bilinear_round,
     replay_accurate_color_bilinear},
};

class EachFilter : public FiltersTest, public testing::WithParamInterface<Filter> {};

INSTANTIATE_TEST_SUITE_P(Five, EachFilter, testing::ValuesIn(FILTERS),
                         [](const testing::TestParamInfo<Filter> &info) {
                             return std::string(info.param.name);
                         });

// The colour filters keep a window's index unless a lower entry has the same
// colour, which then fills the inside; the border stays as it was.
TEST_P(EachFilter, UniformWindowKeepsItsColour)
{
    for (const UniformWindow &window : GetParam().uniform_windows()) {
        const Frame frame(COMPOSITE_BYTES, (uint8_t)window.value);
        write_composite(frame);
        GetParam().run();
        EXPECT_TRUE(same_frame(read_composite(), with_inside(frame, (uint8_t)window.becomes)))
            << "value " << window.value;
    }
}

// Closed forms of the weights and the colour search, replayed slowly from a
// copy (hyperlinear in place, by row and column, as it writes its
// neighbours).
TEST_P(EachFilter, MatchesTheReplayedScan)
{
    const Filter &filter = GetParam();
    std::mt19937 rng(filter.seed);
    for (int round = 0; round < filter.rounds; ++round) {
        const Frame frame = filter.scan_round(rng, round);
        const Frame expected = filter.replay(frame);
        write_composite(frame);
        filter.run();
        EXPECT_TRUE(same_frame(read_composite(), expected)) << "round " << round;
    }
}

// Panels and the columns right of the window never change; the border
// changes only under hyperlinear, which does write it on a busy frame.
TEST_P(EachFilter, WritesStayWhereItMayWrite)
{
    const Filter &filter = GetParam();
    std::mt19937 rng(11);
    const Frame before = random_frame(rng);
    write_composite(before);
    filter.run();
    const Frame after = read_composite();
    bool border_changed = false;
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int column = 0; column < SCREEN_WIDTH; ++column) {
            const bool changed = at(after, row, column) != at(before, row, column);
            if (!in_view(column) || (on_view_border(row, column) && !filter.writes_border)) {
                ASSERT_FALSE(changed) << "row " << row << ", column " << column;
            }
            border_changed |= changed && on_view_border(row, column);
        }
    EXPECT_EQ(border_changed, filter.writes_border);
}

// A second pass works on the first pass's result as a fresh frame would:
// nothing carries over from one call to the next.
TEST_P(EachFilter, SecondPassFiltersTheFirstPassResult)
{
    const Filter &filter = GetParam();
    std::mt19937 rng(13);
    const Frame frame = random_frame(rng, 40);
    write_composite(frame);
    filter.run();
    const Frame once = read_composite();
    filter.run();
    const Frame twice = read_composite();
    EXPECT_NE(twice, once);

    write_composite(frame);
    filter.run(); // a different frame in between
    write_composite(once);
    filter.run();
    EXPECT_EQ(read_composite(), twice);
}

} // namespace
