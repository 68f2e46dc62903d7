// Post-filters over the inside of the view window, in place, and the colour
// blend table the colour filter looks up. Each filter has its plain scan and
// faster paths that leave the same bytes; these five take the path this run
// has chosen (platform/services/kernel_paths.h).
#pragma once
#include <span>

#include "platform/services/kernel_paths.h"

void setup_matrix(); // fills palette_matrix, printing one dot per row

void bilinear();
void trilinear();
void hyperlinear();
void color_bilinear();
void accurate_color_bilinear();

using FilterKernel = void (*)();

// One path's versions of the five filters.
struct FilterPath {
    KernelPath path;
    FilterKernel bilinear, trilinear, hyperlinear, color_bilinear, accurate_color_bilinear;
};

// The paths this CPU runs, the plain one first, the fastest last.
std::span<const FilterPath> filter_paths();
const FilterPath &filter_path(); // the one this run takes

void bilinear_plain();
void trilinear_plain();
void hyperlinear_plain();
void color_bilinear_plain();
void accurate_color_bilinear_plain();
void bilinear_sse2();
void color_bilinear_sse2();
void accurate_color_bilinear_sse2();
void bilinear_avx2();
void trilinear_avx2();
void hyperlinear_avx2();
void color_bilinear_avx2();
void accurate_color_bilinear_avx2();
void bilinear_simd128();
void trilinear_simd128();
void hyperlinear_simd128();
void color_bilinear_simd128();
void accurate_color_bilinear_simd128();
void bilinear_avx512();
void trilinear_avx512();
void hyperlinear_avx512();
void color_bilinear_avx512();
void accurate_color_bilinear_avx512();
