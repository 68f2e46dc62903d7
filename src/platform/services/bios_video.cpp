#include "platform/services/bios_video.h"

#include "platform/host/pc.h"

// Int 10h function 00h: the PC carries the mode change out.
void bios_set_video_mode(uint8_t mode) { pc().set_video_mode(mode); }
