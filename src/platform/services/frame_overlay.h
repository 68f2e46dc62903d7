// An overlay of the program's own over the frames a display shows
// (platform/host/frame_overlay.h says what it is): the program asks whether
// a display waits for the frame it has just drawn, and if so hands its
// routine and data before the frame's end (the next kbhit), which hands the
// frame over with them. Video memory is not touched.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/host/frame_overlay.h"

// Whether a display waits for the frame now in video memory: after a yes
// the next frame end hands it over, after a no none does (ask again for the
// next frame).
bool display_wants_frame();
// After a yes: what the display shows over that frame, made by routine
// from size bytes at data, which stay as they are until the frame end
// copies them. Nothing handed: the frame has no overlay.
void hand_frame_overlay(FrameOverlayRoutine routine, const void *data, size_t size);
