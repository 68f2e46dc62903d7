// pixman's nearest-neighbour affine composite. Both images are a8, one byte
// a pixel like the texture and the window: with the SRC operator an a8 value
// is copied through unchanged, so palette indices survive, and samples
// outside the texture (repeat none) give 0, the index the methods draw there.
// A 32-bit format would move four times the bytes for the same picture.
#include <pixman.h>

#include "peers.h"

namespace {

pixman_image_t *source()
{
    static pixman_image_t *image = [] {
        pixman_image_t *i = pixman_image_create_bits(PIXMAN_a8, TEXTURE_SIZE, TEXTURE_SIZE,
                                                     reinterpret_cast<uint32_t *>(texture), TEXTURE_SIZE);
        pixman_image_set_filter(i, PIXMAN_FILTER_NEAREST, nullptr, 0);
        return i;
    }();
    return image;
}

// Timed: the transform set from scale and angle, wrapping the window as an
// image, and the composite.
long pixman_nearest(const ViewState &view, Window &window)
{
    const Affine map = from_pixel_centres(window_to_texture(view));
    pixman_f_transform exact = {{{map.ux, map.uy, map.u0}, {map.vx, map.vy, map.v0}, {0, 0, 1}}};
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &exact);
    // pixman gives a sample exactly on a texel edge to the texel before it;
    // one unit further gives it to the texel after, as floor does.
    transform.matrix[0][2] += pixman_fixed_e;
    transform.matrix[1][2] += pixman_fixed_e;
    pixman_image_set_transform(source(), &transform);
    pixman_image_t *target = pixman_image_create_bits(PIXMAN_a8, VIEW_SIZE, VIEW_SIZE,
                                                      reinterpret_cast<uint32_t *>(window.data()), VIEW_SIZE);
    pixman_image_composite32(PIXMAN_OP_SRC, source(), nullptr, target, 0, 0, 0, 0, 0, 0, VIEW_SIZE,
                             VIEW_SIZE);
    pixman_image_unref(target);
    return WINDOW_PIXELS;
}

const bool registered = register_peer({
    "pixman_nearest_affine",
    "pixman a8 nearest affine",
    "a8 images wrap the texture and the window (one byte a pixel, indices copied through by the SRC "
    "operator); "
    "the transform is set each call",
    pixman_nearest,
});

} // namespace
