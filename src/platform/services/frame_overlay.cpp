/*
 * Forwards both overlay calls to the PC's scanout; no state is kept here.
 */
#include "platform/services/frame_overlay.h"

#include "platform/host/pc.h"

bool display_wants_frame() { return pc().scanout.wants_frame(); }

void hand_frame_overlay(FrameOverlayRoutine routine, const void *data, size_t size)
{
    pc().scanout.hand_overlay(routine, static_cast<const uint8_t *>(data), size);
}
