/*
 * Fits the picture into a display's pixels with integer arithmetic alone. Each placement scales
 * picture_shape, and leftover space is halved for centring, an odd pixel going right or below.
 */
#include "platform/host/picture_layout.h"
#include "platform/machine/vga.h"

#include <algorithm>

Size picture_shape(bool aspect)
{
    return {vga::FRAME_WIDTH, aspect ? vga::FRAME_WIDTH * 3 / 4 : vga::FRAME_HEIGHT};
}

int window_scale(bool aspect, int asked, Size room)
{
    const Size shape = picture_shape(aspect);
    const int fits = std::max(1, std::min(room.w / shape.w, room.h / shape.h));
    return asked > 0 && asked <= fits ? asked : fits;
}

Rect letterbox(bool aspect, Size out)
{
    const Size shape = picture_shape(aspect);
    Size fit;
    // Cross-multiplying compares the ratios without division; adding half the divisor rounds to
    // nearest. For 320 x 240 in 1366 x 768, the width is 245880 / 240 = 1024, at x = 171.
    if (out.w * shape.h >= out.h * shape.w) // wider than the picture: bars left and right
        fit = {(out.h * shape.w + shape.h / 2) / shape.h, out.h};
    else
        fit = {out.w, (out.w * shape.h + shape.w / 2) / shape.w};
    return {(out.w - fit.w) / 2, (out.h - fit.h) / 2, fit.w, fit.h};
}

Rect picture_area(bool aspect, Size room)
{
    const Size shape = picture_shape(aspect);
    const int scale = std::min(room.w / shape.w, room.h / shape.h);
    if (scale < 1)
        return letterbox(aspect, room);
    const Size fit{shape.w * scale, shape.h * scale};
    return {(room.w - fit.w) / 2, (room.h - fit.h) / 2, fit.w, fit.h};
}

Size prescale_factors(Size area, Size source)
{
    // Rounds up: 1024 over 320 gives 1343 / 320 = 4.
    const auto times = [](int length, int source) { return std::max(1, (length + source - 1) / source); };
    return {times(area.w, source.w), times(area.h, source.h)};
}
