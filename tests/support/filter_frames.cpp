/*
 * Supplies the filter suites with buffers, random input and expected results. use_filter_buffers
 * has to run before read_composite, write_composite or set_palette, which copy through the global
 * pointers it sets. The other helpers work on Frame values alone, and with_inside and replay_scan
 * both take in_view_inside as the bounds of what a filter may change.
 */
#include "filter_frames.h"

#include <cstring>
#include <string>

#include "common/buffers.h"
#include "guarded_buffers.h"

void use_filter_buffers()
{
    // Static, so the pointers stay valid after the return. A later call clears nothing, so a test
    // sees what the one before left here until it sets its own.
    static unsigned char palette_store[PALETTE_BYTES];
    static unsigned char matrix_store[MATRIX_BYTES];
    use_guarded_buffers();
    palette = palette_store;
    palette_matrix = matrix_store;
}

// A write just before composite fails the comparison the frame is read for
// (one just after it faults): once a test, which is enough to stop it.
Frame read_composite()
{
    // The call also restores the pattern, so a stray write is reported by the first read after it
    // and not by later ones.
    const std::string stray = writes_before_composite();
    if (!stray.empty() && !testing::Test::HasNonfatalFailure())
        ADD_FAILURE() << "a write landed " << stray;
    return Frame(composite, composite + COMPOSITE_BYTES);
}

void write_composite(const Frame &frame) { std::memcpy(composite, frame.data(), COMPOSITE_BYTES); }

Frame random_frame(std::mt19937 &rng) { return random_frame(rng, 256); }

Frame random_frame(std::mt19937 &rng, int indices)
{
    // Both ends of the distribution are inclusive, hence the - 1; indices must be at least 1, and
    // at most 256 to fit a byte.
    std::uniform_int_distribution<int> index(0, indices - 1);
    Frame frame(COMPOSITE_BYTES);
    for (uint8_t &pixel : frame)
        pixel = (uint8_t)index(rng);
    return frame;
}

std::vector<uint8_t> random_palette(std::mt19937 &rng, int distinct)
{
    std::uniform_int_distribution<int> component(0, 63), pick(0, distinct - 1);
    std::vector<uint8_t> colours(3 * distinct);
    for (uint8_t &c : colours)
        c = (uint8_t)component(rng);
    std::vector<uint8_t> table(PALETTE_BYTES);
    // The first `distinct` entries take each drawn colour once and the rest repeat one at random:
    // with distinct = 4, entries 0 to 3 are the four colours and 4 to 255 copies of them. distinct
    // must lie in 1..256.
    for (int k = 0; k < 256; ++k) {
        const int from = k < distinct ? k : pick(rng);
        for (int c = 0; c < 3; ++c)
            table[3 * k + c] = colours[3 * from + c];
    }
    return table;
}

// Copies PALETTE_BYTES whatever the vector's size, so it must hold a full table. palette_matrix is
// not recomputed.
void set_palette(const std::vector<uint8_t> &colours) { std::memcpy(palette, colours.data(), PALETTE_BYTES); }

bool in_view_inside(int row, int column)
{
    // Leaves out the view's outermost ring, so all eight neighbours of an inside pixel still lie
    // in the view.
    return row >= 1 && row <= SCREEN_HEIGHT - 2 && column >= VIEW_LEFT + 1 &&
           column <= VIEW_LEFT + VIEW_SIZE - 2;
}

bool in_fps_overlay(int row, int column) { return row < 16 && column < 48; }

Frame with_inside(Frame frame, uint8_t value)
{
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int column = 0; column < SCREEN_WIDTH; ++column)
            if (in_view_inside(row, column))
                frame[row * SCREEN_WIDTH + column] = value;
    return frame;
}

Frame replay_scan(const Frame &before, const std::function<uint8_t(const Neighbour &)> &step)
{
    Frame after = before;
    for (int row = 1; row <= 198; ++row)
        for (int column = 61; column <= 258; ++column) {
            // At row 5, column 100, offsets (-1, 1) and (0, -1) read the new frame, while (0, 0),
            // (0, 1) and (1, -1) read the old one, since the scan has not written them yet.
            const Neighbour at = [&](int dr, int dc) {
                const int r = row + dr, c = column + dc;
                const bool visited = in_view_inside(r, c) && (r < row || (r == row && c < column));
                return (int)(visited ? after : before)[r * SCREEN_WIDTH + c];
            };
            after[row * SCREEN_WIDTH + column] = step(at);
        }
    return after;
}

testing::AssertionResult same_frame(const Frame &shown, const Frame &expected,
                                    bool (*skip)(int row, int column))
{
    int differing = 0, first = -1;
    // The increment stands last in the condition, so skipped and equal pixels are not counted and
    // first keeps the earliest difference. Both frames must hold COMPOSITE_BYTES.
    for (int i = 0; i < COMPOSITE_BYTES; ++i)
        if (!(skip && skip(i / SCREEN_WIDTH, i % SCREEN_WIDTH)) && shown[i] != expected[i] &&
            differing++ == 0)
            first = i;
    if (differing == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ, first at row " << first / SCREEN_WIDTH << ", column "
           << first % SCREEN_WIDTH << ": " << int(shown[first]) << " instead of " << int(expected[first]);
}
