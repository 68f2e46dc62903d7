/*
 * Computes expected pixels as palette indices in plain integer arithmetic, one pixel at a time.
 * Wherever a mixed colour must become an index again, the same exhaustive search decides, so ties
 * fall alike in the blend table and in the palette-averaging step. The bilinear and trilinear
 * steps average the indices themselves. The in-place pass writes neighbours while it scans, so its
 * scan order is part of its result.
 */
#include "reference_filters.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "common/buffers.h"

// All 256 distances, then the first of the smallest, as min_element gives it.
int reference_nearest(const std::vector<uint8_t> &pal, int red, int green, int blue)
{
    std::array<int, 256> distance;
    for (int k = 0; k < 256; ++k)
        distance[k] =
            std::abs(pal[3 * k] - red) + std::abs(pal[3 * k + 1] - green) + std::abs(pal[3 * k + 2] - blue);
    return (int)(std::min_element(distance.begin(), distance.end()) - distance.begin());
}

uint8_t bilinear_step(const Neighbour &p)
{
    return (uint8_t)((p(0, -1) + p(0, 1) + p(-1, 0) + p(1, 0) + 4 * p(0, 0)) / 8);
}

uint8_t trilinear_step(const Neighbour &p)
{
    int sum8 = 0;
    // The centre is left out here because it enters below with weight 8; together with the eight
    // neighbours the weights add up to 16.
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            sum8 += (dr || dc) ? p(dr, dc) : 0;
    return (uint8_t)((sum8 + 8 * p(0, 0)) / 16);
}

FilterStep color_bilinear_step(const uint8_t *matrix)
{
    return [matrix](const Neighbour &p) {
        int t = matrix[p(0, -1) * 256 + p(0, 0)];
        // The running result is the column of the next lookup, so the order of the neighbours is
        // part of the result.
        for (auto [dr, dc] : {std::pair{0, 1}, {-1, 0}, {1, 0}}) // right, up, down
            t = matrix[p(dr, dc) * 256 + t];
        return (uint8_t)t;
    };
}

// Targets as one sum over eight: the closed form of the two halvings.
FilterStep accurate_color_bilinear_step(const std::vector<uint8_t> &palette)
{
    // The palette is copied into the step, which may therefore outlive the caller's vector.
    return [pal = palette](const Neighbour &p) {
        int target[3];
        for (int c = 0; c < 3; ++c) {
            const int sum4 =
                pal[3 * p(0, -1) + c] + pal[3 * p(0, 1) + c] + pal[3 * p(-1, 0) + c] + pal[3 * p(1, 0) + c];
            // The centre weighs as much as the four neighbours together: a sum of 7 and a centre
            // of 3 give 19 / 8 = 2.
            target[c] = (sum4 + 4 * pal[3 * p(0, 0) + c]) / 8;
        }
        return (uint8_t)reference_nearest(pal, target[0], target[1], target[2]);
    };
}

// By row and column on a two-dimensional copy.
Frame replay_hyperlinear(const Frame &before)
{
    std::vector<std::vector<int>> grid(SCREEN_HEIGHT, std::vector<int>(SCREEN_WIDTH));
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int column = 0; column < SCREEN_WIDTH; ++column)
            grid[row][column] = before[row * SCREEN_WIDTH + column];
    // The diagonal writes reach one pixel further than these bounds, to rows 0..199 and columns
    // 60..259.
    for (int row = 1; row <= 198; ++row)
        for (int column = 61; column <= 258; ++column) {
            int sum8 = -grid[row][column];
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    sum8 += grid[row + dr][column + dc];
            const int value = (sum8 + 8 * grid[row][column]) / 16;
            // The next pixel to the right reads two of these as its upper and lower neighbours,
            // and the next row reads the lower ones, so another scan order would give another
            // frame.
            for (auto [dr, dc] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}})
                grid[row + dr][column + dc] = value;
        }
    Frame after(COMPOSITE_BYTES);
    for (int row = 0; row < SCREEN_HEIGHT; ++row)
        for (int column = 0; column < SCREEN_WIDTH; ++column)
            after[row * SCREEN_WIDTH + column] = (uint8_t)grid[row][column];
    return after;
}

std::vector<uint8_t> reference_matrix(const std::vector<uint8_t> &pal)
{
    std::vector<uint8_t> matrix(MATRIX_BYTES);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j) {
            int blend[3];
            for (int c = 0; c < 3; ++c)
                blend[c] = (pal[3 * i + c] + 3 * pal[3 * j + c]) / 4;
            // The table is not symmetric: components 40 and 0 blend to 10 with 40 as the row
            // colour, to 30 with 40 as the column colour.
            matrix[i * 256 + j] = (uint8_t)reference_nearest(pal, blend[0], blend[1], blend[2]);
        }
    return matrix;
}
