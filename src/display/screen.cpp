#include "display/screen.h"

#include <cstring>

#include "common/buffers.h"
#include "platform/services/bios_video.h"
#include "platform/services/linear_memory.h"
#include "platform/services/ports.h"

unsigned char *G_BASE = linear_address(0xA0000);

namespace {

constexpr int STRIP_ROWS = 64;
constexpr int BAND_WIDTH = 8;
constexpr int PALETTE_STRIP_TOP = 16;
constexpr int BLEND_STRIP_TOP = 96;

} // namespace

void set_text_mode() { bios_set_video_mode(0x03); }

void setup_graphics()
{
    bios_set_video_mode(0x13);
    outp(0x3C2, 0xE3); // colour I/O, RAM on, odd/even page, both sync polarities set
    outp(0x3C6, 0xFF); // every pixel bit selects the colour
    outp(0x3C8, 0);
    for (int i = 0; i < PALETTE_BYTES; ++i)
        outp(0x3C9, palette[i]);
}

void clearcomposite() { std::memset(composite, 0, COMPOSITE_BYTES); }

// Four bands of 64 rows side by side: row i of a strip shows entries i,
// i + 64, i + 128 and i + 192.
void show_colors()
{
    for (int i = 0; i < STRIP_ROWS; ++i) {
        unsigned char *colour_row = composite + (PALETTE_STRIP_TOP + i) * SCREEN_WIDTH;
        unsigned char *blend_row = composite + (BLEND_STRIP_TOP + i) * SCREEN_WIDTH;
        for (int band = 0; band < 4; ++band) {
            const int entry = i + band * STRIP_ROWS;
            std::memset(colour_row + band * BAND_WIDTH, entry, BAND_WIDTH);
            std::memset(blend_row + band * BAND_WIDTH, palette_matrix[entry], BAND_WIDTH);
        }
    }
}

void copycomposite() { std::memcpy(G_BASE, composite, COMPOSITE_BYTES); }
