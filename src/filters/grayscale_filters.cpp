// The grayscale post-filters average palette indices as brightness values.
#include "filters/filters.h"
#include "filters/filter_scan.h"

static inline unsigned char trilinear_value(const unsigned char *p)
{
    int sum8 = p[UP_LEFT] + p[UP] + p[UP_RIGHT] + p[LEFT] + p[RIGHT] + p[DOWN_LEFT] + p[DOWN] + p[DOWN_RIGHT];
    return (unsigned char)trilinear_average(sum8, p[0]);
}

void bilinear()
{
    filter_scan([](unsigned char *p) {
        int sum4 = p[LEFT] + p[RIGHT] + p[UP] + p[DOWN];
        p[0] = (unsigned char)bilinear_average(sum4, p[0]);
    });
}

void trilinear()
{
    filter_scan([](unsigned char *p) { p[0] = trilinear_value(p); });
}

// Writes the diagonals, not the centre, so values drift along the scan.
void hyperlinear()
{
    filter_scan([](unsigned char *p) {
        unsigned char value = trilinear_value(p);
        p[UP_LEFT] = value;
        p[UP_RIGHT] = value;
        p[DOWN_LEFT] = value;
        p[DOWN_RIGHT] = value;
    });
}
