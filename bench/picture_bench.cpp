// Opening a picture that is no BMP, and the resamplers measured for its
// scaling. The row open_picture/jpeg_12mp is the program's own loader on a
// 12-megapixel JPEG (4032 x 3024, as a phone takes it): decoding, scaling to
// 341 x 256, the choice of 256 colours and the texture. The scale_picture
// rows make a zone plate of the same size 341 x 256 with each resampler
// that was a candidate, and count what each lets through: the passband
// error (where the rings are coarser than half the new resolution, against
// the rings themselves) and the aliasing (where they are finer than one and
// a half times it, which no resampler should pass: what is left there is
// moire, measured as its spread about its mean).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <pixman.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "image/bmp_loader.h"
#include "picture_bench.h"
#include "platform/services/picture_files.h"
#include "scene.h"

namespace {

constexpr int PHOTO_WIDTH = 4032, PHOTO_HEIGHT = 3024, SCALED_WIDTH = 341, SCALED_HEIGHT = 256;

// The zone plate: 0.5 + 0.4 cos(k r^2) about the middle, its rings 0.1
// cycles a pixel apart at the corners.
double zone(double x, double y)
{
    static const double k = 0.1 * M_PI / std::hypot(PHOTO_WIDTH / 2.0, PHOTO_HEIGHT / 2.0);
    x -= PHOTO_WIDTH / 2.0;
    y -= PHOTO_HEIGHT / 2.0;
    return 0.5 + 0.4 * std::cos(k * (x * x + y * y));
}

const RgbaPicture &zone_plate()
{
    static const RgbaPicture &plate = *[] {
        auto *picture = new RgbaPicture;
        picture->allocate(PHOTO_WIDTH, PHOTO_HEIGHT);
        for (uint32_t y = 0; y < PHOTO_HEIGHT; ++y)
            for (uint32_t x = 0; x < PHOTO_WIDTH; ++x) {
                uint8_t *p = picture->at(x, y);
                p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(255 * zone(x + 0.5, y + 0.5)));
                p[3] = 255;
            }
        return picture;
    }();
    return plate;
}

// The sample enlarged to 12 megapixels (bilinear) with a camera's grain, so
// that it compresses as a photograph does, saved as a JPEG of quality 90.
// The file is this process's own (the tests run benches side by side) and
// goes when the process ends.
struct OwnFile {
    std::string path;
    ~OwnFile() { std::remove(path.c_str()); }
};

const std::string &photo_jpeg()
{
    static const OwnFile own{[] {
        prepare_scene();
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("quilven-bench-photo-4032x3024-" + std::to_string(getpid()) + ".jpg"))
                                     .string();
        SDL_Surface *photo =
            SDL_CreateRGBSurfaceWithFormat(0, PHOTO_WIDTH, PHOTO_HEIGHT, 24, SDL_PIXELFORMAT_RGB24);
        uint32_t noise = 12345;
        for (int y = 0; y < PHOTO_HEIGHT; ++y)
            for (int x = 0; x < PHOTO_WIDTH; ++x) {
                const double u = (x + 0.5) * TEXTURE_SIZE / PHOTO_WIDTH - 0.5;
                const double v = (y + 0.5) * TEXTURE_SIZE / PHOTO_HEIGHT - 0.5;
                const int u0 = std::max(0, static_cast<int>(u)), v0 = std::max(0, static_cast<int>(v));
                const int u1 = std::min(u0 + 1, TEXTURE_SIZE - 1), v1 = std::min(v0 + 1, TEXTURE_SIZE - 1);
                const double fu = std::max(0.0, u - u0), fv = std::max(0.0, v - v0);
                auto *pixel = static_cast<uint8_t *>(photo->pixels) + y * photo->pitch + 3 * x;
                for (int c = 0; c < 3; ++c) {
                    const auto at = [&](int tu, int tv) {
                        return 4.0 * palette[3 * texture[tv * TEXTURE_SIZE + tu] + c];
                    };
                    const double value = (1 - fv) * ((1 - fu) * at(u0, v0) + fu * at(u1, v0)) +
                                         fv * ((1 - fu) * at(u0, v1) + fu * at(u1, v1));
                    noise = noise * 1664525 + 1013904223;
                    const double grain = ((noise >> 24) / 255.0 - 0.5) * 24;
                    pixel[c] = static_cast<uint8_t>(std::clamp(std::lround(value + grain), 0L, 255L));
                }
            }
        if (IMG_SaveJPG(photo, file.c_str(), 90) != 0)
            std::fprintf(stderr, "quilven-bench: cannot write %s: %s\n", file.c_str(), IMG_GetError());
        SDL_FreeSurface(photo);
        return file;
    }()};
    return own.path;
}

// The program's loader, into buffers of its own (the scene's stay as they are).
void open_photo(benchmark::State &state)
{
    const std::string &path = photo_jpeg();
    std::vector<unsigned char> own_texture(TEXTURE_BYTES), own_palette(PALETTE_BYTES);
    unsigned char *const scene_texture = texture, *const scene_palette = palette;
    texture = own_texture.data();
    palette = own_palette.data();
    quiet_stdout(true); // the line that says what was converted
    for (auto _ : state)
        if (LoadTestImage(path.c_str()) != 1)
            state.SkipWithError("the JPEG does not open");
    quiet_stdout(false);
    texture = scene_texture;
    palette = scene_palette;
    state.SetLabel("4032 x 3024 JPEG, scaled to 341 x 256, 256 colours");
}

bool stb_mitchell(const RgbaPicture &from, RgbaPicture &to)
{
    return scale_picture(from, SCALED_WIDTH, SCALED_HEIGHT, to);
}

// The same library's sharper cubic, for comparison.
bool stb_catmull_rom(const RgbaPicture &from, RgbaPicture &to)
{
    return to.allocate(SCALED_WIDTH, SCALED_HEIGHT) &&
           stbir_resize_uint8_generic(from.pixels.get(), PHOTO_WIDTH, PHOTO_HEIGHT, 0, to.pixels.get(),
                                      SCALED_WIDTH, SCALED_HEIGHT, 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                                      STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr) == 1;
}

bool pixman_separable(const RgbaPicture &from, RgbaPicture &to, pixman_kernel_t reconstruct,
                      pixman_kernel_t sample)
{
    if (!to.allocate(SCALED_WIDTH, SCALED_HEIGHT))
        return false;
    pixman_image_t *source =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, PHOTO_WIDTH, PHOTO_HEIGHT,
                                 reinterpret_cast<uint32_t *>(from.pixels.get()), PHOTO_WIDTH * 4);
    pixman_image_t *target =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, SCALED_WIDTH, SCALED_HEIGHT,
                                 reinterpret_cast<uint32_t *>(to.pixels.get()), SCALED_WIDTH * 4);
    const double sx = static_cast<double>(PHOTO_WIDTH) / SCALED_WIDTH,
                 sy = static_cast<double>(PHOTO_HEIGHT) / SCALED_HEIGHT;
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    pixman_image_set_transform(source, &scale);
    int count = 0;
    pixman_fixed_t *parameters = pixman_filter_create_separable_convolution(
        &count, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), reconstruct, reconstruct, sample,
        sample, 4, 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    std::free(parameters);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, SCALED_WIDTH,
                             SCALED_HEIGHT);
    pixman_image_unref(source);
    pixman_image_unref(target);
    return true;
}

bool pixman_box(const RgbaPicture &from, RgbaPicture &to)
{
    return pixman_separable(from, to, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX);
}

bool pixman_lanczos3(const RgbaPicture &from, RgbaPicture &to)
{
    return pixman_separable(from, to, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3);
}

bool sdl_stretch(const RgbaPicture &from, RgbaPicture &to, bool linear)
{
    if (!to.allocate(SCALED_WIDTH, SCALED_HEIGHT))
        return false;
    SDL_Surface *source = SDL_CreateRGBSurfaceWithFormatFrom(from.pixels.get(), PHOTO_WIDTH, PHOTO_HEIGHT, 32,
                                                             PHOTO_WIDTH * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface *target = SDL_CreateRGBSurfaceWithFormatFrom(to.pixels.get(), SCALED_WIDTH, SCALED_HEIGHT, 32,
                                                             SCALED_WIDTH * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    const int failed = linear ? SDL_SoftStretchLinear(source, nullptr, target, nullptr)
                              : SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
    return failed == 0;
}

bool sdl_linear(const RgbaPicture &from, RgbaPicture &to) { return sdl_stretch(from, to, true); }
bool sdl_nearest(const RgbaPicture &from, RgbaPicture &to) { return sdl_stretch(from, to, false); }

// The passband error and the aliasing of a scaled zone plate (0 to 1).
void quality(const RgbaPicture &scaled, double &passband, double &aliasing)
{
    // The rings' frequency at radius r is k r / pi cycles a pixel; the new
    // size resolves up to 0.5 / (4032 / 341), reached at radius f pi / k.
    const double k = 0.1 * M_PI / std::hypot(PHOTO_WIDTH / 2.0, PHOTO_HEIGHT / 2.0);
    const double resolved = 0.5 * SCALED_WIDTH / PHOTO_WIDTH * M_PI / k;
    double pass = 0;
    long passed = 0;
    std::vector<double> beyond;
    for (uint32_t y = 0; y < SCALED_HEIGHT; ++y)
        for (uint32_t x = 0; x < SCALED_WIDTH; ++x) {
            const double ix = (x + 0.5) * PHOTO_WIDTH / SCALED_WIDTH,
                         iy = (y + 0.5) * PHOTO_HEIGHT / SCALED_HEIGHT;
            const double radius = std::hypot(ix - PHOTO_WIDTH / 2.0, iy - PHOTO_HEIGHT / 2.0);
            const double value = scaled.at(x, y)[0] / 255.0;
            if (radius < 0.5 * resolved) {
                pass += (value - zone(ix, iy)) * (value - zone(ix, iy));
                ++passed;
            } else if (radius > 1.5 * resolved) {
                beyond.push_back(value);
            }
        }
    double mean = 0, spread = 0;
    for (double value : beyond)
        mean += value / static_cast<double>(beyond.size());
    for (double value : beyond)
        spread += (value - mean) * (value - mean) / static_cast<double>(beyond.size());
    passband = std::sqrt(pass / static_cast<double>(passed));
    aliasing = std::sqrt(spread);
}

void scale(benchmark::State &state, bool (*resampler)(const RgbaPicture &, RgbaPicture &))
{
    const RgbaPicture &plate = zone_plate();
    RgbaPicture scaled;
    for (auto _ : state)
        if (!resampler(plate, scaled))
            state.SkipWithError("the resampler failed");
    double passband = 0, aliasing = 0;
    quality(scaled, passband, aliasing);
    state.counters["passband_rms"] = passband;
    state.counters["aliasing_rms"] = aliasing;
}

} // namespace

const std::vector<Resampler> &resamplers()
{
    static const std::vector<Resampler> all = {
        {"stb_mitchell", "stb_image_resize, Mitchell (chosen)", stb_mitchell},
        {"stb_catmull_rom", "stb_image_resize, Catmull-Rom", stb_catmull_rom},
        {"pixman_box", "pixman separable, box", pixman_box},
        {"pixman_lanczos3", "pixman separable, Lanczos-3", pixman_lanczos3},
        {"sdl_linear", "SDL_SoftStretchLinear", sdl_linear},
        {"sdl_nearest", "SDL_BlitScaled (nearest)", sdl_nearest},
    };
    return all;
}

namespace {

const bool registered = [] {
    benchmark::RegisterBenchmark(OPEN_PICTURE_BENCHMARK, open_photo)->Unit(benchmark::kMillisecond);
    for (const Resampler &resampler : resamplers())
        benchmark::RegisterBenchmark(("scale_picture/" + std::string(resampler.id)).c_str(), scale,
                                     resampler.scale)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
