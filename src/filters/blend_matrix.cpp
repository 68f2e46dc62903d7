// The colour blend table behind color_bilinear: entry (i, j) is the palette
// colour nearest to one quarter of colour i and three quarters of colour j.
#include <cstdio>

#include "common/buffers.h"
#include "filters/filters.h"
#include "filters/nearest_color.h"

void setup_matrix()
{
    PaletteColumns columns;
    split_palette(columns);
    const NearestColorSearch nearest = nearest_color_search();
    for (int i = 0; i < 256; ++i) {
        const unsigned char *row = palette + 3 * i;
        for (int j = 0; j < 256; ++j) {
            const unsigned char *column = palette + 3 * j;
            int blend[3];
            for (int c = 0; c < 3; ++c)
                blend[c] = (int)(0.25 * row[c] + 0.75 * column[c]);
            palette_matrix[i * 256 + j] = (unsigned char)nearest(columns, blend[0], blend[1], blend[2]);
        }
        std::printf(".");
        std::fflush(stdout); // a dot per row shows progress while it is computed
    }
    std::printf("\n");
}
