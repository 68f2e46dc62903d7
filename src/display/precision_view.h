// The precision view (key E): over the picture a display shows, the view
// window's pixels whose texel is not the exact geometry's
// (transform/exact_texels.h) tinted, magenta where the method took another
// texel, cyan where one has the pixel inside the texture and the other
// outside; and the count in words after the program's title. Both are the
// method's, before any filter (a filter changes colours, not where they
// came from). The frame itself is not touched.
//
// It costs the frame loop only frames a display is about to show: for
// those the method works out its texels on the program's thread
// (transform/drawn_texels.h), and the display's own time, on its thread
// where it has one, compares them with the exact geometry
// (platform/services/frame_overlay.h).
#pragma once
#include <string>

#include "transform/rotate_scale.h"
#include "transform/texel_misses.h"

// The picture in the view window: the method that drew it, at which scale
// and angle (no method yet: nothing drawn), and whether a filter has run
// over it since.
struct DrawnPicture {
    RotateScaleKernel method = nullptr;
    float scale = 0, angle = 0;
    bool filtered = false;
};

// At the end of a frame, before the keyboard's poll hands it over: the
// picture's precision for a display that waits for this frame.
void hand_precision_view(const DrawnPicture &picture);

// The count in words: "480 of 40 000 pixels (1.2 %) off the exact texel,
// at most 1 texel away", how many of them lie across the picture's edge,
// and ", before the filter" for a filtered picture.
std::string misses_words(const TexelMisses &misses, bool filtered);
// "30.1 %": pixels as a share of the view window, to a tenth; "< 0.1 %"
// for a few, so that some are never said as none.
std::string off_share(int pixels);
