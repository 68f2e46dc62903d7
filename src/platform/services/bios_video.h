// The BIOS video service, int 10h function 00h: set video mode.
#pragma once
#include <cstdint>

void bios_set_video_mode(uint8_t mode);
