// libimagequant chooses the colours: natively Debian's library, in a page
// its C sources from Debian's source package, built to take the same steps
// (cmake/page_imagequant.cmake).
#include <libimagequant.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <utility>

#include "platform/services/picture_files.h"

namespace {

// Debian's libimagequant spreads its loops over OpenMP's threads, which for
// a picture of 256 x 256 cost more than they give: a 12-megapixel JPEG took
// 0.55 s to open with 15 threads (3.3 s of processor time, mostly threads
// spinning while they wait) and 0.40 s with one (0.32 s). One thread is
// also how the page's copy runs, and the colours cannot depend on how many
// threads added them up. OpenMP is the library's own link, not linked here.
void quantize_on_one_thread()
{
#ifndef __EMSCRIPTEN__
    static const bool set = [] {
        using SetThreads = void (*)(int);
        auto set_threads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
        if (set_threads)
            set_threads(1);
        return true;
    }();
    (void)set;
#endif
}

using Block = std::unique_ptr<uint8_t[], void (*)(void *)>;

// The picture as shown over black: each colour weighed by its alpha, opaque.
Block over_black(const RgbaPicture &picture, size_t pixels)
{
    Block opaque(static_cast<uint8_t *>(std::malloc(pixels * 4)), std::free);
    if (!opaque)
        return opaque;
    const uint8_t *from = picture.pixels.get();
    uint8_t *to = opaque.get();
    for (size_t i = 0; i < pixels * 4; i += 4) {
        const unsigned alpha = from[i + 3];
        for (int c = 0; c < 3; ++c)
            to[i + c] = static_cast<uint8_t>((from[i + c] * alpha + 127) / 255);
        to[i + 3] = 255;
    }
    return opaque;
}

// Black to colour 0: the entries and the indices that name them swap.
void black_first(PalettePicture &quantized, size_t pixels)
{
    const uint8_t *p = quantized.palette;
    int black = 0;
    while (black < quantized.colours && (p[3 * black] | p[3 * black + 1] | p[3 * black + 2]) != 0)
        ++black;
    if (black == 0 || black == quantized.colours)
        return;
    for (int c = 0; c < 3; ++c)
        std::swap(quantized.palette[c], quantized.palette[3 * black + c]);
    uint8_t *index = quantized.indices.get();
    for (size_t i = 0; i < pixels; ++i)
        index[i] = index[i] == 0 ? static_cast<uint8_t>(black) : index[i] == black ? 0 : index[i];
}

} // namespace

bool quantize_picture(const RgbaPicture &picture, bool dithered, PalettePicture &quantized)
{
    quantize_on_one_thread();
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    const Block opaque = over_black(picture, pixels);
    quantized.indices.reset(static_cast<uint8_t *>(std::malloc(pixels ? pixels : 1)));
    if (!opaque || !quantized.indices)
        return false;
    liq_attr *attr = liq_attr_create();
    liq_image *image = attr ? liq_image_create_rgba(attr, opaque.get(), static_cast<int>(picture.width),
                                                    static_cast<int>(picture.height), 0)
                            : nullptr;
    liq_result *result = nullptr;
    const bool done = image && liq_image_add_fixed_color(image, liq_color{0, 0, 0, 255}) == LIQ_OK &&
                      liq_image_quantize(image, attr, &result) == LIQ_OK &&
                      liq_set_dithering_level(result, dithered ? 1.0f : 0.0f) == LIQ_OK &&
                      liq_write_remapped_image(result, image, quantized.indices.get(), pixels) == LIQ_OK;
    if (done) {
        const liq_palette *chosen = liq_get_palette(result);
        quantized.colours = static_cast<int>(chosen->count);
        for (int i = 0; i < quantized.colours; ++i) {
            quantized.palette[3 * i] = chosen->entries[i].r;
            quantized.palette[3 * i + 1] = chosen->entries[i].g;
            quantized.palette[3 * i + 2] = chosen->entries[i].b;
        }
        black_first(quantized, pixels);
    }
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
    return done;
}
