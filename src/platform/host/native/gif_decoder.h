// A GIF's first frame, decoded by giflib. SDL2_image reads GIFs with a
// decoder of its own, which writes past the end of its LZW stack on a
// crafted file (its fuzzer found one of 922 bytes); giflib reads them in
// Debian's other programs.
#pragma once
#include <cstdio>

#include "platform/host/picture_decoder.h"

// The first frame on the GIF's screen, as a browser shows it: the frame
// where it lies on the screen (made larger when the frame reaches past it),
// what it leaves uncovered and its transparent colour transparent.
DecodedPicture decode_gif(std::FILE *file);
