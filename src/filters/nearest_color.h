// Nearest palette colour to a target colour: the smallest sum of absolute
// component differences, the lowest index among equally near entries. Every
// search path gives the same answers; nearest_color_search() is the one this
// run takes (platform/services/kernel_paths.h), and the plain one is always there.
#pragma once
#include <span>

#include "platform/services/kernel_paths.h"

// The palette split by component, so that vector paths load 16 or 32
// entries of one component at once. Components are 0 to 63.
struct PaletteColumns {
    alignas(64) unsigned char red[256];
    alignas(64) unsigned char green[256];
    alignas(64) unsigned char blue[256];
};

void split_palette(PaletteColumns &columns); // from palette

// Target components are 0 to 63. Returns the palette index.
using NearestColorSearch = int (*)(const PaletteColumns &columns, int red, int green, int blue);

struct NearestColorPath {
    KernelPath path;
    NearestColorSearch search;
};

// The paths this CPU runs, the plain one first, the fastest last.
std::span<const NearestColorPath> nearest_color_paths();
NearestColorSearch nearest_color_search(); // the one this run takes

int nearest_color_plain(const PaletteColumns &columns, int red, int green, int blue);
int nearest_color_sse2(const PaletteColumns &columns, int red, int green, int blue);
int nearest_color_avx2(const PaletteColumns &columns, int red, int green, int blue);
int nearest_color_simd128(const PaletteColumns &columns, int red, int green, int blue);
int nearest_color_avx512(const PaletteColumns &columns, int red, int green, int blue);
