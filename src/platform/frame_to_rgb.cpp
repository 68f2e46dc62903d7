/*
 * Converts the VGA frame buffer to 32-bit pixels by resolving the 256 colours once per call and
 * then looking up each index.
 */
#include "platform/frame_to_rgb.h"

#include "platform/vga.h"

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;

// Repeats the top two of the six bits at the bottom, so 63 becomes 252 | 3 = 255 and 0 stays 0.
uint32_t widen(uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); }

} // namespace

void frame_to_rgb(uint32_t *pixels, int pitch)
{
    // The mask decides which index bits reach the DAC.
    uint32_t colours[256];
    const vga::Dac &dac = vga::dac();
    const uint8_t mask = vga::pixel_mask();
    for (int i = 0; i < 256; ++i) {
        const uint8_t *rgb = dac.rgb[i & mask];
        colours[i] = 0xFF000000u | widen(rgb[0]) << 16 | widen(rgb[1]) << 8 | widen(rgb[2]);
    }
    const uint8_t *source = vga::frame_buffer();
    for (int y = 0; y < HEIGHT; ++y) {
        uint32_t *row = reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + y * pitch);
        for (int x = 0; x < WIDTH; ++x)
            row[x] = colours[source[x]];
        source += WIDTH;
    }
}
