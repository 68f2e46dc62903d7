// Where the 320 x 200 picture goes in the window: its shape, the window's
// first size, the letterbox inside whatever size the window has, and the
// whole-pixel prescale that keeps rows and columns even when the picture is
// then smoothed to its final size.
#pragma once

struct Size {
    int w, h;
};

struct Rect {
    int x, y, w, h;
};

// The picture at scale 1: 320 x 240 as a VGA monitor shows mode 13h (4:3),
// or 320 x 200 with square pixels.
Size picture_shape(bool aspect);

// scale times the shape; with scale 0 the largest whole multiple that fits
// in room, and never less than scale 1.
Size first_window_size(bool aspect, int scale, Size room);

// The largest area of the picture's shape inside out, centred.
Rect letterbox(bool aspect, Size out);

// How many times each frame-buffer pixel is repeated across and down so that
// the prescaled picture is at least as large as area.
Size prescale_factors(Size area);
