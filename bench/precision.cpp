/*
 * Maps window pixels to texel numbers in two ways, by long double geometry and by reading back
 * what a method draws, so that the results compare entry by entry. The readback points the shared
 * texture at a coordinate image during each draw and restores it afterwards. Either kind of map
 * can then be turned into palette indices through the real texture.
 */
#include "precision.h"

#include <cmath>
#include <vector>

#include "transform/view_window.h"

TexelMap exact_texels(const ViewState &view)
{
    const long double scale = view.scale, angle = view.angle;
    const long double c = std::cos(angle), s = std::sin(angle);
    TexelMap texels;
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const long double dx = x - VIEW_CENTRE, dy = y - VIEW_CENTRE;
            // With dx = dy = 0 both come to 128, so the entry is 128 * 256 + 128 = 32896.
            const long double u = 128 + scale * (dx * c - dy * s);
            const long double v = 128 + scale * (dx * s + dy * c);
            // Tested before rounding, since a cast alone would turn -0.3 into texel 0.
            const bool inside = u >= 0 && u < TEXTURE_SIZE && v >= 0 && v < TEXTURE_SIZE;
            texels[y * VIEW_SIZE + x] = inside ? static_cast<int32_t>(std::floor(v)) * TEXTURE_SIZE +
                                                     static_cast<int32_t>(std::floor(u))
                                               : OUTSIDE;
        }
    return texels;
}

namespace {

enum Coordinate { COLUMN, ROW, ONE };

Window draw_coordinate(RotateScale method, const ViewState &view, Coordinate what)
{
    std::vector<unsigned char> coordinates(TEXTURE_BYTES);
    for (int r = 0; r < TEXTURE_SIZE; ++r)
        for (int c = 0; c < TEXTURE_SIZE; ++c)
            coordinates[r * TEXTURE_SIZE + c] = static_cast<unsigned char>(what == COLUMN ? c
                                                                           : what == ROW  ? r
                                                                                          : 1);
    unsigned char *const image = texture;
    texture = coordinates.data();
    const Window window = method_window(method, view);
    texture = image;
    return window;
}

} // namespace

TexelMap method_texels(RotateScale method, const ViewState &view)
{
    // Must precede the swapped textures: a first prepare_scene inside method_window would point
    // texture back at the sample.
    prepare_scene();
    const Window columns = draw_coordinate(method, view, COLUMN);
    const Window rows = draw_coordinate(method, view, ROW);
    const Window inside = draw_coordinate(method, view, ONE);
    TexelMap texels;
    // Row 2, column 5 gives 517. The third drawing tells texel 0 from outside, where rows and
    // columns are 0 too.
    for (int i = 0; i < WINDOW_PIXELS; ++i)
        texels[i] = inside[i] ? rows[i] * TEXTURE_SIZE + columns[i] : OUTSIDE;
    return texels;
}

Window picture(const TexelMap &texels)
{
    prepare_scene();
    Window window;
    for (int i = 0; i < WINDOW_PIXELS; ++i)
        window[i] = texels[i] == OUTSIDE ? 0 : texture[texels[i]];
    return window;
}
