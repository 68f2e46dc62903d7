// Where the rotation methods draw: the 200 x 200 view window of composite.
#pragma once
#include "common/buffers.h"

// Window column and row whose pixel samples the texture centre; offsets from
// it run from -100 to 99, so pixels sample at their top-left corner.
constexpr int VIEW_CENTRE = VIEW_SIZE / 2;

// First byte of window row y in composite.
inline unsigned char *view_row(int y) { return composite + y * SCREEN_WIDTH + VIEW_LEFT; }
