// stb_image_resize (Debian's libstb-dev), one header, compiled here for both
// builds. Of the resamplers measured for a 12-megapixel photograph made 341 x
// 256 (docs/benchmarks.md), its Mitchell filter let the least of what lies
// above the new size's resolution through as moire, in a seventh of a
// second; pixman's separable convolution took one to three seconds for as
// much, and SDL's stretch, fast, filters nothing out.
#include "platform/services/picture_files.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

bool scale_picture(const RgbaPicture &picture, uint32_t width, uint32_t height, RgbaPicture &scaled)
{
    constexpr int CHANNELS = 4, ALPHA = 3;
    return scaled.allocate(width, height) &&
           stbir_resize_uint8_generic(picture.pixels.get(), static_cast<int>(picture.width),
                                      static_cast<int>(picture.height), 0, scaled.pixels.get(),
                                      static_cast<int>(width), static_cast<int>(height), 0, CHANNELS, ALPHA, 0,
                                      STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR,
                                      nullptr) == 1;
}
