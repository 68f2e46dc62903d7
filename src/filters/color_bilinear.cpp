// Colour blending through the blend table: each lookup moves the running
// colour a quarter of the way toward one neighbour. The plain scan, the
// reference every other path must match.
#include "filters/filters.h"
#include "filters/filter_steps.h"

void color_bilinear_plain()
{
    const unsigned char *matrix = palette_matrix;
    filter_scan([matrix](unsigned char *p) { color_bilinear_step(matrix, p); });
}
