// The filters' steps walked as wavefronts, for a file that has set its
// instruction set (see filter_wavefront.h). Bands of eight rows keep eight
// chains in flight; hyperlinear's writes two columns on take two columns of
// skew.
#pragma once
#include "filters/filter_steps.h"
#include "filters/filter_wavefront.h"

namespace {

constexpr int WAVE_ROWS = 8;

inline void bilinear_wavefront()
{
    filter_wavefront<WAVE_ROWS, 1>([](unsigned char *p) { bilinear_step(p); });
}

inline void trilinear_wavefront()
{
    filter_wavefront<WAVE_ROWS, 1>([](unsigned char *p) { trilinear_step(p); });
}

inline void hyperlinear_wavefront()
{
    filter_wavefront<WAVE_ROWS, 2>([](unsigned char *p) { hyperlinear_step(p); });
}

template <typename Search>
inline void accurate_color_bilinear_wavefront(Search nearest)
{
    PaletteColumns columns;
    split_palette(columns);
    const unsigned char *colors = palette;
    filter_wavefront<WAVE_ROWS, 1>([&columns, colors, nearest](unsigned char *p) {
        accurate_color_bilinear_step(colors, columns, nearest, p);
    });
}

} // namespace
