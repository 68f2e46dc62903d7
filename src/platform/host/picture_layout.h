// Where the picture goes on a display (the window, the terminal): its
// shape, the window's first size, the letterbox inside whatever size the
// display has, and the whole-pixel prescale that keeps rows and columns even
// when the picture is then smoothed to its final size.
#pragma once

struct Size {
    int w, h;
};

struct Rect {
    int x, y, w, h;
};

// The picture at scale 1: 320 x 240 as a VGA monitor shows both its modes
// (4:3), or 320 x 200 with the square pixels of mode 13h.
Size picture_shape(bool aspect);

// The window's size in multiples of the shape: asked, unless it is 0 or the
// window would not fit in room; then the largest whole multiple that fits,
// and never less than 1.
int window_scale(bool aspect, int asked, Size room);

// The largest area of the picture's shape inside out, centred.
Rect letterbox(bool aspect, Size out);

// The picture's place in room: the largest whole multiple of its shape that
// fits, centred, or the letterbox when not even scale 1 fits.
Rect picture_area(bool aspect, Size room);

// How many times each pixel of a source picture is repeated across and down
// so that the prescaled picture is at least as large as area.
Size prescale_factors(Size area, Size source);
