// stb_image_resize (Debian's libstb-dev), one header, compiled here for both
// builds. Of the resamplers measured making a 12-megapixel zone plate 341 x
// 256 (make bench; docs/benchmarks.md), its Mitchell filter let as little
// moire through as pixman's separable Lanczos-3 (0.011 against 0.010 rms)
// in a sixteenth of the time (0.18 s against 3 s); its Catmull-Rom keeps
// more fine detail but lets 60% more moire through, pixman's box filter five
// times as much, and SDL's stretch, the fastest, filters nothing out (0.28).
#include "platform/services/picture_files.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

bool scale_picture(const RgbaPicture &picture, uint32_t width, uint32_t height, RgbaPicture &scaled)
{
    constexpr int CHANNELS = 4, ALPHA = 3;
    return scaled.allocate(width, height) &&
           stbir_resize_uint8_generic(
               picture.pixels.get(), static_cast<int>(picture.width), static_cast<int>(picture.height), 0,
               scaled.pixels.get(), static_cast<int>(width), static_cast<int>(height), 0, CHANNELS, ALPHA, 0,
               STBIR_EDGE_CLAMP, STBIR_FILTER_MITCHELL, STBIR_COLORSPACE_LINEAR, nullptr) == 1;
}
