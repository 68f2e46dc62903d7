// The filters for machines with AVX-512: the accurate filter as the
// wavefront of filter_wavefront.h, searching with the AVX-512 search.
#include "filters/filters.h"

#if defined(__x86_64__)
#include "common/buffers.h"
#include "filters/filter_steps.h"

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")

#include "filters/filter_wavefront_kernels.h"

void accurate_color_bilinear_avx512() { accurate_color_bilinear_wavefront(nearest_color_avx512); }

#pragma GCC pop_options
#endif
