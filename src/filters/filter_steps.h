// One step of each post-filter at the centre p: every read first, then the
// writes. The plain scan and the wavefront take the same steps.
#pragma once
#include "filters/filter_scan.h"
#include "filters/nearest_color.h"

inline unsigned char trilinear_value(const unsigned char *p)
{
    int sum8 = p[UP_LEFT] + p[UP] + p[UP_RIGHT] + p[LEFT] + p[RIGHT] + p[DOWN_LEFT] + p[DOWN] + p[DOWN_RIGHT];
    return (unsigned char)trilinear_average(sum8, p[0]);
}

inline void bilinear_step(unsigned char *p)
{
    int sum4 = p[LEFT] + p[RIGHT] + p[UP] + p[DOWN];
    p[0] = (unsigned char)bilinear_average(sum4, p[0]);
}

inline void trilinear_step(unsigned char *p) { p[0] = trilinear_value(p); }

// Writes the diagonals, not the centre, so values drift along the scan.
inline void hyperlinear_step(unsigned char *p)
{
    unsigned char value = trilinear_value(p);
    p[UP_LEFT] = value;
    p[UP_RIGHT] = value;
    p[DOWN_LEFT] = value;
    p[DOWN_RIGHT] = value;
}

// Each lookup moves the running colour a quarter of the way toward one neighbour.
inline void color_bilinear_step(const unsigned char *matrix, unsigned char *p)
{
    unsigned t = matrix[p[LEFT] * 256 + p[0]];
    t = matrix[p[RIGHT] * 256 + t];
    t = matrix[p[UP] * 256 + t];
    t = matrix[p[DOWN] * 256 + t];
    p[0] = (unsigned char)t;
}

// The true colours' average, then the nearest palette entry.
template <typename Search>
inline void accurate_color_bilinear_step(const unsigned char *colors, const PaletteColumns &columns,
                                         Search nearest, unsigned char *p)
{
    const unsigned char *centre = colors + 3 * p[0], *left = colors + 3 * p[LEFT],
                        *right = colors + 3 * p[RIGHT], *up = colors + 3 * p[UP],
                        *down = colors + 3 * p[DOWN];
    int target[3];
    for (int c = 0; c < 3; ++c)
        target[c] = bilinear_average(left[c] + right[c] + up[c] + down[c], centre[c]);
    p[0] = (unsigned char)nearest(columns, target[0], target[1], target[2]);
}
