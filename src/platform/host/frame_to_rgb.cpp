/*
 * Resolves the 256 colours through the mask and the DAC first, so that each pixel of the frame
 * costs one table lookup.
 */
#include "platform/host/frame_to_rgb.h"

#include "platform/machine/vga.h"

void index_colours(const vga::Dac &dac, uint8_t mask, uint32_t colours[256])
{
    // The mask decides which index bits reach the DAC.
    for (int i = 0; i < 256; ++i) {
        // With a mask of 0x0F, index 0x12 shows DAC entry 2.
        const uint8_t *rgb = dac.rgb[i & mask];
        colours[i] = 0xFF000000u | uint32_t{vga::widen(rgb[0])} << 16 | uint32_t{vga::widen(rgb[1])} << 8 |
                     vga::widen(rgb[2]);
    }
}

void frame_to_rgb(const uint8_t *frame, const vga::Dac &dac, uint8_t mask, uint32_t *pixels, int pitch)
{
    uint32_t colours[256];
    index_colours(dac, mask, colours);
    const uint8_t *source = frame;
    for (int y = 0; y < vga::FRAME_HEIGHT; ++y) {
        // pitch counts bytes, so the step is taken on a byte pointer; padding beyond a row's
        // pixels is left untouched.
        uint32_t *row = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + y * pitch);
        for (int x = 0; x < vga::FRAME_WIDTH; ++x)
            row[x] = colours[source[x]];
        source += vga::FRAME_WIDTH;
    }
}
