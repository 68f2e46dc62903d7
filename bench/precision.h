// Which texel each view-window pixel shows, at a view's scale and angle: as
// the exact geometry has it and as a method draws it, the program's own
// reference and reading (transform/exact_texels.h, transform/drawn_texels.h),
// which the precision view (key E) counts with as well.
#pragma once
#include <string>

#include "scene.h"
#include "transform/texel_map.h"

TexelMap exact_map(const ViewState &view);
TexelMap method_map(RotateScale method, const ViewState &view);

// The precision view's costs at key Z: precision/drawn/<method> (the loop's
// thread) and precision/compared/<method> (the display's).
std::string precision_benchmark(const char *side, const Method &method);

// The scene's texture as the map shows it: outside is palette index 0.
Window picture(const TexelMap &texels);

template <typename Pixels>
int differing_pixels(const Pixels &a, const Pixels &b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}
