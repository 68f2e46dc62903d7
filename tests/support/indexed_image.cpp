/*
 * Builds a one-colour test picture whose table entries differ in each colour byte; entry 3, for
 * instance, is 252, 3, 131, 0.
 */
#include "indexed_image.h"

#include <cstddef>

IndexedImage solid_image(int width, int height, uint8_t index)
{
    IndexedImage image;
    image.width = width;
    image.height = height;
    // Widened first, so the product is not computed in int.
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), index);
    for (int i = 0; i < 256; ++i) {
        image.bgr0_palette[4 * i] = static_cast<uint8_t>(255 - i);
        image.bgr0_palette[4 * i + 1] = static_cast<uint8_t>(i);
        image.bgr0_palette[4 * i + 2] = static_cast<uint8_t>(i ^ 128);
        image.bgr0_palette[4 * i + 3] = 0;
    }
    return image;
}
