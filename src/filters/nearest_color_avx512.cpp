// The nearest-colour search for machines with AVX-512 BW
// (nearest_color_avx512.h).
#include "filters/nearest_color.h"

#if defined(__x86_64__)
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")

#include "filters/nearest_color_avx512.h"

int nearest_color_avx512(const PaletteColumns &columns, int red, int green, int blue)
{
    return nearest_color_keys(columns, red, green, blue);
}

#pragma GCC pop_options
#endif
