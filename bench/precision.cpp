/*
 * Maps window pixels to texels, by the exact geometry or as a method draws them, and turns such a
 * map into palette indices.
 */
#include "precision.h"

#include <memory>

#include "transform/drawn_texels.h"
#include "transform/exact_texels.h"

TexelMap exact_map(const ViewState &view)
{
    TexelMap texels;
    exact_texels(view.scale, view.angle, texels);
    return texels;
}

TexelMap method_map(RotateScale method, const ViewState &view)
{
    prepare_scene();
    const auto drawn = std::make_unique<DrawnTexels>();
    drawn_texels(method, view.scale, view.angle, *drawn);
    TexelMap texels;
    texel_map(*drawn, texels);
    return texels;
}

// The benchmarks are registered and looked up through this one function, so the names can't drift
// apart.
std::string precision_benchmark(const char *side, const Method &method)
{
    return std::string("precision/") + side + "/" + method.name;
}

Window picture(const TexelMap &texels)
{
    prepare_scene();
    Window window;
    // OUTSIDE is no index into the texture, so the test must come before the lookup.
    for (int i = 0; i < WINDOW_PIXELS; ++i)
        window[i] = texels[i] == OUTSIDE ? 0 : texture[texels[i]];
    return window;
}
