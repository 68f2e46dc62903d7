/*
 * Blends a frame's overlay into 32-bit pixels. The frame's colours must be in the buffer first, as
 * each tint is averaged with what is there.
 */
#include "platform/host/overlay_tint.h"

#include "platform/host/frame_to_rgb.h"

uint32_t tinted(uint32_t pixel, uint8_t tint)
{
    if (tint == TINT_NONE || tint >= TINT_KINDS)
        return pixel;
    const uint32_t colour = TINT_COLOURS[tint];
    uint32_t out = pixel & 0xFF000000u;
    // A component of 64 under 255 gives (64 + 255 + 1) / 2 = 160; the sum is at most 511, so half
    // of it fits in 8 bits.
    for (int shift : {16, 8, 0})
        out |= ((pixel >> shift & 0xFF) + (colour >> shift & 0xFF) + 1) / 2 << shift;
    return out;
}

void tint_rgb(const ScreenCopy &copy, uint32_t *pixels, int pitch)
{
    if (!has_tint(copy))
        return;
    const uint8_t *tint = copy.overlay.tint.data();
    for (int y = 0; y < vga::FRAME_HEIGHT; ++y) {
        uint32_t *row = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + y * pitch);
        for (int x = 0; x < vga::FRAME_WIDTH; ++x, ++tint)
            if (*tint != TINT_NONE)
                row[x] = tinted(row[x], *tint);
    }
}

void tinted_frame_to_rgb(const ScreenCopy &copy, uint32_t *pixels, int pitch)
{
    frame_to_rgb(copy.frame.data(), copy.dac, copy.mask, pixels, pitch);
    tint_rgb(copy, pixels, pitch);
}
