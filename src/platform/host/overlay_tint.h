// How a display shows a frame's overlay (frame_overlay.h) over its picture:
// a tinted pixel goes halfway to its tint's colour, each component
// (pixel + tint + 1) / 2 rounded down, so that the picture shows through.
// The first tint is magenta, the second cyan.
#pragma once
#include <cstdint>

#include "platform/host/scanout.h"

constexpr uint32_t TINT_COLOURS[TINT_KINDS] = {0, 0xFF00FF, 0x00FFFF}; // 0xRRGGBB

// pixel (0xAARRGGBB) under tint, alpha kept.
uint32_t tinted(uint32_t pixel, uint8_t tint);

// Whether copy has a tint to show (mode 13h, an overlay made).
inline bool has_tint(const ScreenCopy &copy)
{
    return copy.mode == vga::MODE_13H && !copy.overlay.tint.empty();
}

// The colour frame pixel i (row-major) shows: its index through colours
// (index_colours), tinted where the overlay says.
inline uint32_t shown_colour(const ScreenCopy &copy, const uint32_t colours[256], int i)
{
    const uint32_t pixel = colours[copy.frame[static_cast<size_t>(i)]];
    return has_tint(copy) ? tinted(pixel, copy.overlay.tint[static_cast<size_t>(i)]) : pixel;
}

// The tint over the 320 x 200 frame as 0xAARRGGBB pixels, rows pitch bytes
// apart (frame_to_rgb's); nothing when copy has none.
void tint_rgb(const ScreenCopy &copy, uint32_t *pixels, int pitch);

// frame_to_rgb, then the tint over it.
void tinted_frame_to_rgb(const ScreenCopy &copy, uint32_t *pixels, int pitch);
