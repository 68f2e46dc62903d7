// Colour blending through the blend table: each lookup moves the running
// colour a quarter of the way toward one neighbour.
#include "filters/filters.h"
#include "filters/filter_scan.h"

void color_bilinear()
{
    const unsigned char *matrix = palette_matrix;
    filter_scan([matrix](unsigned char *p) {
        unsigned t = matrix[p[LEFT] * 256 + p[0]];
        t = matrix[p[RIGHT] * 256 + t];
        t = matrix[p[UP] * 256 + t];
        t = matrix[p[DOWN] * 256 + t];
        p[0] = (unsigned char)t;
    });
}
