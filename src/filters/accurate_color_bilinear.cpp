// Colour blending by averaging true colours and searching the whole palette
// for the nearest one at every pixel: exact, and the slowest filter.
#include "filters/filters.h"
#include "filters/filter_scan.h"
#include "filters/nearest_color.h"

void accurate_color_bilinear()
{
    PaletteColumns columns;
    split_palette(columns);
    const NearestColorSearch nearest = nearest_color_search();
    const unsigned char *colors = palette;
    filter_scan([&columns, nearest, colors](unsigned char *p) {
        const unsigned char *centre = colors + 3 * p[0], *left = colors + 3 * p[LEFT],
                            *right = colors + 3 * p[RIGHT], *up = colors + 3 * p[UP],
                            *down = colors + 3 * p[DOWN];
        int target[3];
        for (int c = 0; c < 3; ++c)
            target[c] = bilinear_average(left[c] + right[c] + up[c] + down[c], centre[c]);
        p[0] = (unsigned char)nearest(columns, target[0], target[1], target[2]);
    });
}
