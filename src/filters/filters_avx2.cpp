// The five filters as wavefronts (filter_wavefront.h), built for machines
// with AVX2: the grayscale ones sixteen rows to a vector
// (filter_skewed_lanes.h), the colour ones a row at a time; the accurate
// filter searches with the AVX2 search.
#include "filters/filters.h"

#if defined(__x86_64__)
#include "common/buffers.h"
#include "filters/filter_steps.h"

#pragma GCC push_options
#pragma GCC target("avx2")

#include "filters/filter_skewed_lanes.h"
#include "filters/filter_wavefront_kernels.h"

void bilinear_avx2() { bilinear_skewed(); }
void trilinear_avx2() { trilinear_skewed(); }
void hyperlinear_avx2() { hyperlinear_skewed(); }
void color_bilinear_avx2() { color_bilinear_wavefront(); }
void accurate_color_bilinear_avx2() { accurate_color_bilinear_wavefront(nearest_color_avx2); }

#pragma GCC pop_options
#endif
