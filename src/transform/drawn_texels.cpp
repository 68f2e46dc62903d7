/*
 * Finds a method's texel choices by running it once per coordinate texture and keeping the bytes
 * it draws. Each run swaps the global texture and composite pointers and puts them back;
 * texel_map() then joins the three planes into texel indices.
 */
#include "transform/drawn_texels.h"

#include <cstring>

#include "transform/view_window.h"

namespace {

enum Coordinate { COLUMN, ROW, ONE, COORDINATES };

// The three textures, made once; static, as nothing is allocated while
// frames are drawn.
uint8_t *coordinates(Coordinate what)
{
    static const auto textures = [] {
        static std::array<std::array<uint8_t, TEXTURE_BYTES>, COORDINATES> t;
        for (int r = 0; r < TEXTURE_SIZE; ++r)
            for (int c = 0; c < TEXTURE_SIZE; ++c) {
                // Column and row run from 0 to 255, so each just fits a byte.
                t[COLUMN][r * TEXTURE_SIZE + c] = static_cast<uint8_t>(c);
                t[ROW][r * TEXTURE_SIZE + c] = static_cast<uint8_t>(r);
                t[ONE][r * TEXTURE_SIZE + c] = 1;
            }
        return &t;
    }();
    return (*textures)[what].data();
}

void draw(RotateScaleKernel method, float scale, float angle, Coordinate what,
          std::array<uint8_t, VIEW_PIXELS> &plane)
{
    static std::array<uint8_t, COMPOSITE_BYTES> frame;
    unsigned char *const image = texture, *const shown = composite;
    texture = coordinates(what);
    composite = frame.data();
    method(scale, angle);
    // Copied before composite is put back, and before the next run draws over the shared frame.
    for (int y = 0; y < VIEW_SIZE; ++y)
        std::memcpy(plane.data() + y * VIEW_SIZE, view_row(y), VIEW_SIZE);
    texture = image;
    composite = shown;
}

} // namespace

void drawn_texels(RotateScaleKernel method, float scale, float angle, DrawnTexels &drawn)
{
    draw(method, scale, angle, COLUMN, drawn.column);
    draw(method, scale, angle, ROW, drawn.row);
    draw(method, scale, angle, ONE, drawn.inside);
}

void texel_map(const DrawnTexels &drawn, TexelMap &map)
{
    // Row 2, column 5 gives 2 * 256 + 5 = 517. Texel 0 has row and column 0, as outside pixels do,
    // so only inside tells them apart.
    for (int i = 0; i < VIEW_PIXELS; ++i)
        map[i] = drawn.inside[i] ? drawn.row[i] * TEXTURE_SIZE + drawn.column[i] : OUTSIDE;
}
