// The filters for the page build's WebAssembly SIMD: all five as wavefronts
// (filter_wavefront.h), the accurate filter searching with the simd128
// search.
#include "filters/filters.h"

#if defined(__wasm_simd128__)
#include "common/buffers.h"
#include "filters/filter_steps.h"
#include "filters/filter_wavefront_kernels.h"

void bilinear_simd128() { bilinear_wavefront(); }
void trilinear_simd128() { trilinear_wavefront(); }
void hyperlinear_simd128() { hyperlinear_wavefront(); }
void color_bilinear_simd128() { color_bilinear_wavefront(); }
void accurate_color_bilinear_simd128() { accurate_color_bilinear_wavefront(nearest_color_simd128); }

#endif
