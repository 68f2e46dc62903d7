// Three filters as wavefronts (filter_wavefront.h; the colour filters' rows
// keep their results in registers, filter_rows_in_registers.h), built for
// every x86-64; the accurate filter searches with the SSE2 search. Trilinear and
// hyperlinear take the plain scan on this path: their eight-row wavefront
// measured no faster than it.
#include "filters/filters.h"

#if defined(__x86_64__)
#include "common/buffers.h"
#include "filters/filter_steps.h"

#pragma GCC push_options
#pragma GCC target("sse2")

#include "filters/filter_wavefront_kernels.h"

void bilinear_sse2() { bilinear_wavefront(); }
void color_bilinear_sse2() { color_bilinear_rows(); }
void accurate_color_bilinear_sse2()
{
    static NearestColorMemo memo; // this path's answers, kept from pass to pass
    accurate_color_bilinear_rows(nearest_color_sse2, memo);
}

#pragma GCC pop_options
#endif
