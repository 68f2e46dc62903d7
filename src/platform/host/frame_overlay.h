// What a program may show over a frame without writing it into video
// memory, as a windowed host lets a program mark up its own window: with a
// frame a display asks for, the program hands its data and a routine of
// its own (services/frame_overlay.h). On the display's time, off the
// program's thread where the display has one (the scanout's take), the
// routine turns the data into a tint for each pixel of the 320 x 200 frame
// and a few words, which the display shows over its picture and after the
// program's title. The frame itself, and so every screenshot, stays the
// program's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Per frame pixel: none, or one of the two tints (overlay_tint.h has their
// colours).
enum FrameTint : uint8_t { TINT_NONE = 0, TINT_FIRST = 1, TINT_SECOND = 2, TINT_KINDS = 3 };

// Reads size bytes of data, fills tint (the frame's 64000 pixels, row-major,
// all TINT_NONE on entry) and returns the words. It may run on any
// thread, and on two at once: it keeps nothing of its own between calls.
using FrameOverlayRoutine = std::string (*)(const uint8_t *data, size_t size, uint8_t *tint);
