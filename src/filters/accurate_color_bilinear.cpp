// Colour blending by averaging true colours and searching the whole palette
// for the nearest one at every pixel: exact, and the slowest filter. The
// plain scan with the plain search, the reference every other path must match.
#include "filters/filters.h"
#include "filters/filter_steps.h"

void accurate_color_bilinear_plain()
{
    PaletteColumns columns;
    split_palette(columns);
    const unsigned char *colors = palette;
    filter_scan([&columns, colors](unsigned char *p) {
        accurate_color_bilinear_step(colors, columns, nearest_color_plain, p);
    });
}
