// The grayscale post-filters average palette indices as brightness values.
// These are the plain scans, the reference every other path must match.
#include "filters/filters.h"
#include "filters/filter_steps.h"

void bilinear_plain()
{
    filter_scan([](unsigned char *p) { bilinear_step(p); });
}
void trilinear_plain()
{
    filter_scan([](unsigned char *p) { trilinear_step(p); });
}
void hyperlinear_plain()
{
    filter_scan([](unsigned char *p) { hyperlinear_step(p); });
}
