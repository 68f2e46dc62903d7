// SDL2_image decodes the picture (giflib a GIF: gif_decoder.h) with the
// loader of the format its header names: IMG_Load would try every format it
// knows in turn, SVG (by a "<svg" anywhere in the first kilobytes), XCF,
// XPM and others among them. It reads the file through an SDL_RWops of our
// own that notes when the decoder asked for bytes past the end: libjpeg
// fills what a JPEG cut short lacks with grey, but a picture the file does
// not hold whole is refused.
#include "platform/host/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/types.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/host/native/gif_decoder.h"

namespace {

// libtiff says what went wrong through its handlers (by default on standard
// error), and SDL2_image gives no reason of its own for a TIFF: its last
// error is the reason, and its warnings go unsaid.
std::string tiff_error;

void keep_tiff_error(const char *module, const char *format, va_list args)
{
    char said[512];
    std::vsnprintf(said, sizeof said, format, args);
    tiff_error = module && *module ? std::string(module) + ": " + said : said;
}

struct Source {
    std::FILE *file;
    bool ran_out = false; // a read found nothing left
};

Source &source_of(SDL_RWops *ops) { return *static_cast<Source *>(ops->hidden.unknown.data1); }

Sint64 SDLCALL seek(SDL_RWops *ops, Sint64 offset, int whence)
{
    const int from = whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END;
    std::FILE *file = source_of(ops).file;
    if (fseeko(file, static_cast<off_t>(offset), from) != 0)
        return SDL_SetError("cannot seek in the file");
    return ftello(file);
}

Sint64 SDLCALL size(SDL_RWops *ops)
{
    const Sint64 at = seek(ops, 0, RW_SEEK_CUR);
    const Sint64 end = seek(ops, 0, RW_SEEK_END);
    seek(ops, at, RW_SEEK_SET);
    return end;
}

size_t SDLCALL read(SDL_RWops *ops, void *into, size_t size, size_t count)
{
    Source &source = source_of(ops);
    const size_t got = std::fread(into, size, count, source.file);
    if (got == 0 && size * count > 0)
        source.ran_out = true;
    return got;
}

size_t SDLCALL no_write(SDL_RWops *, const void *, size_t, size_t) { return 0; }
int SDLCALL keep_open(SDL_RWops *) { return 0; } // the loader closes the file

using Loader = SDL_Surface *(*)(SDL_RWops *);

Loader loader_of(const char *format)
{
    static const struct {
        const char *format;
        Loader load;
    } LOADERS[] = {{"PNG", IMG_LoadPNG_RW},
                   {"JPEG", IMG_LoadJPG_RW},
                   {"WebP", IMG_LoadWEBP_RW},
                   {"TIFF", IMG_LoadTIF_RW}};
    for (const auto &loader : LOADERS)
        if (std::strcmp(format, loader.format) == 0)
            return loader.load;
    return nullptr;
}

// The surface as RGBA, blitted so that palettes, colour keys and every
// format come out as SDL shows them (a keyed pixel stays transparent).
uint8_t *rgba_of(SDL_Surface *surface)
{
    const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
    auto *rgba = static_cast<uint8_t *>(std::calloc(bytes ? bytes : 1, 1));
    SDL_Surface *target = rgba ? SDL_CreateRGBSurfaceWithFormatFrom(rgba, surface->w, surface->h, 32,
                                                                    surface->w * 4, SDL_PIXELFORMAT_RGBA32)
                               : nullptr;
    const bool copied = target && SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE) == 0 &&
                        SDL_BlitSurface(surface, nullptr, target, nullptr) == 0;
    SDL_FreeSurface(target);
    if (!copied) {
        std::free(rgba);
        return nullptr;
    }
    return rgba;
}

// A CMYK JPEG, whose components SDL2_image leaves as they are in a surface
// of 32 bits, the first in its blue byte. They are stored inverted (as
// Adobe's programs write them, which libjpeg passes on), so each colour is
// the product of its own and the black one, as a browser shows them.
uint8_t *rgba_of_cmyk(SDL_Surface *surface)
{
    auto *rgba = static_cast<uint8_t *>(
        std::malloc(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4 + 1));
    if (!rgba)
        return nullptr;
    uint8_t *to = rgba;
    for (int y = 0; y < surface->h; ++y) {
        const uint8_t *from =
            static_cast<const uint8_t *>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x, from += 4, to += 4) {
            const unsigned black = from[3];
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<uint8_t>((from[c] * black + 127) / 255);
            to[3] = 255;
        }
    }
    return rgba;
}

// The picture as its EXIF orientation shows it: 2 to 4 mirror and turn it
// half a turn, 5 to 8 transpose it and turn it a quarter. Null when the heap
// is short (the stored picture is then freed too).
uint8_t *oriented(uint8_t *stored, uint32_t &width, uint32_t &height, int orientation)
{
    if (orientation <= 1 || orientation > 8)
        return stored;
    const bool turned = orientation >= 5;
    const uint32_t w = width, h = height;
    const uint32_t shown_width = turned ? h : w, shown_height = turned ? w : h;
    auto *shown = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(w) * h * 4));
    if (shown) {
        const auto *from = reinterpret_cast<const uint32_t *>(stored);
        auto *to = reinterpret_cast<uint32_t *>(shown);
        for (uint32_t y = 0; y < shown_height; ++y)
            for (uint32_t x = 0; x < shown_width; ++x) {
                // The stored pixel each shown one comes from.
                uint32_t sx = x, sy = y;
                switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3:
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                    break;
                case 4: sy = h - 1 - y; break;
                case 5:
                    sx = y;
                    sy = x;
                    break;
                case 6:
                    sx = y;
                    sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y;
                    sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y;
                    sy = x;
                    break;
                }
                to[static_cast<size_t>(y) * shown_width + x] = from[static_cast<size_t>(sy) * w + sx];
            }
        width = shown_width;
        height = shown_height;
    }
    std::free(stored);
    return shown;
}

} // namespace

DecodedPicture decode_with_host(std::FILE *file, const char *format, int orientation)
{
    if (std::strcmp(format, "GIF") == 0)
        return decode_gif(file);
    DecodedPicture decoded;
    const Loader load = loader_of(format);
    if (!load) {
        decoded.reason = "no decoder for it here";
        return decoded;
    }
    Source source{file};
    SDL_RWops *ops = SDL_AllocRW();
    if (!ops) {
        decoded.reason = "Out of memory";
        return decoded;
    }
    ops->size = size;
    ops->seek = seek;
    ops->read = read;
    ops->write = no_write;
    ops->close = keep_open;
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = &source;
    TIFFSetErrorHandler(keep_tiff_error);
    TIFFSetWarningHandler(nullptr);
    tiff_error.clear();
    SDL_ClearError();
    SDL_Surface *surface = load(ops);
    SDL_FreeRW(ops);
    if (source.ran_out) {
        decoded.reason = "the file ends before the picture does";
    } else if (!tiff_error.empty()) { // a TIFF whose strips did not all read
        decoded.reason = tiff_error;
    } else if (!surface) {
        decoded.reason = *IMG_GetError() ? IMG_GetError() : "the decoder gives no reason";
    } else {
        // A JPEG of four components is a CMYK one: SDL2_image gives it 32 bits.
        const bool cmyk = std::strcmp(format, "JPEG") == 0 && surface->format->BitsPerPixel == 32;
        decoded.rgba = cmyk ? rgba_of_cmyk(surface) : rgba_of(surface);
        decoded.width = static_cast<uint32_t>(surface->w);
        decoded.height = static_cast<uint32_t>(surface->h);
        if (decoded.rgba)
            decoded.rgba = oriented(decoded.rgba, decoded.width, decoded.height, orientation);
        if (!decoded.rgba)
            decoded.reason = "Out of memory";
    }
    SDL_FreeSurface(surface);
    return decoded;
}
