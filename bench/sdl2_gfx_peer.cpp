// SDL2_gfx's rotozoomSurface on an 8-bit surface. It makes a new surface
// large enough for the whole turned texture on every call and draws all of
// it; the window is the 200 x 200 square around the surface's centre, which
// samples the texture centre as the view window's pixel (100, 100) does.
#include <SDL.h>
#include <SDL2_rotozoom.h>

#include <cstring>
#include <numbers>

#include "peers.h"
#include "transform/view_window.h"

namespace {

SDL_Surface *source()
{
    static SDL_Surface *surface = [] {
        SDL_Surface *s =
            SDL_CreateRGBSurfaceWithFormat(0, TEXTURE_SIZE, TEXTURE_SIZE, 8, SDL_PIXELFORMAT_INDEX8);
        for (int row = 0; row < TEXTURE_SIZE; ++row)
            std::memcpy(static_cast<unsigned char *>(s->pixels) + row * s->pitch,
                        texture + row * TEXTURE_SIZE, TEXTURE_SIZE);
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) {
            const unsigned char *rgb = palette + 3 * i;
            colours[i] = {static_cast<Uint8>(rgb[0] << 2), static_cast<Uint8>(rgb[1] << 2),
                          static_cast<Uint8>(rgb[2] << 2), 255};
        }
        SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
        return s;
    }();
    return surface;
}

// Timed whole: the allocation, the drawing of the full surface, the crop and
// the release.
long rotozoom(const ViewState &view, Window &window)
{
    const double degrees = static_cast<double>(view.angle) * (180 / std::numbers::pi);
    SDL_Surface *turned =
        rotozoomSurface(source(), degrees, 1 / static_cast<double>(view.scale), SMOOTHING_OFF);
    const int left = turned->w / 2 - VIEW_CENTRE, top = turned->h / 2 - VIEW_CENTRE;
    for (int y = 0; y < VIEW_SIZE; ++y)
        std::memcpy(window.data() + y * VIEW_SIZE,
                    static_cast<unsigned char *>(turned->pixels) + (top + y) * turned->pitch + left,
                    VIEW_SIZE);
    const long pixels = static_cast<long>(turned->w) * turned->h;
    SDL_FreeSurface(turned);
    return pixels;
}

const bool registered = register_peer({
    "sdl2_gfx_rotozoom",
    "SDL2_gfx rotozoomSurface",
    "allocates, clears and draws its whole output surface each call, then the window is cropped from its "
    "centre; "
    "all of it timed",
    rotozoom,
});

} // namespace
