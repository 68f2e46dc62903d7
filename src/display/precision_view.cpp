/*
 * Works in two halves joined by one flat block of bytes. At the frame's end hand_precision_view
 * fills the block with the method's texels, the scale and the angle, and hands it over with
 * precision_overlay as the callback. That callback works out the exact texels from its copy, turns
 * each pixel's mark into a tint and returns the count in words.
 */
#include "display/precision_view.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/grouped.h"
#include "platform/services/frame_overlay.h"
#include "transform/drawn_texels.h"
#include "transform/exact_texels.h"
#include "transform/view_window.h"

namespace {

// What goes with the frame: the method's texels and what the exact
// geometry needs.
struct PrecisionFrame {
    // Crosses to the display as raw bytes, so the fields must stay plain values, with no pointers
    // or owning members.
    float scale, angle;
    bool filtered;
    DrawnTexels drawn;
};

// The display's side: the exact geometry, the comparison, the tint and
// the words, from the frame's copy of the data alone.
std::string precision_overlay(const uint8_t *data, size_t size, uint8_t *tint)
{
    const auto frame = std::make_unique<PrecisionFrame>();
    // A block of another size gives no words and leaves the tint unwritten.
    if (size != sizeof *frame)
        return "";
    std::memcpy(frame.get(), data, size);
    const auto drawn = std::make_unique<TexelMap>(), exact = std::make_unique<TexelMap>();
    texel_map(frame->drawn, *drawn);
    exact_texels(frame->scale, frame->angle, *exact);
    std::vector<uint8_t> marks(VIEW_PIXELS);
    const TexelMisses misses = compare_texels(*drawn, *exact, marks.data());
    for (int y = 0; y < VIEW_SIZE; ++y)
        for (int x = 0; x < VIEW_SIZE; ++x) {
            const uint8_t mark = marks[y * VIEW_SIZE + x];
            // The marks are packed VIEW_SIZE to a row, while the tint has whole screen rows, hence
            // the different stride and the VIEW_LEFT offset.
            tint[y * SCREEN_WIDTH + VIEW_LEFT + x] = mark == TEXEL_OTHER    ? TINT_FIRST
                                                     : mark == TEXEL_ACROSS ? TINT_SECOND
                                                                            : TINT_NONE;
        }
    return misses_words(misses, frame->filtered);
}

std::string texels(int n) { return grouped(n) + (n == 1 ? " texel" : " texels"); }

} // namespace

void hand_precision_view(const DrawnPicture &picture)
{
    if (!display_wants_frame() || !picture.method)
        return;
    static PrecisionFrame frame; // the program's thread's, until the frame end copies it
    frame.scale = picture.scale;
    frame.angle = picture.angle;
    frame.filtered = picture.filtered;
    drawn_texels(picture.method, picture.scale, picture.angle, frame.drawn);
    hand_frame_overlay(precision_overlay, &frame, sizeof frame);
}

std::string off_share(int pixels)
{
    const double percent = 100.0 * pixels / VIEW_PIXELS;
    // Of 40 000 pixels, 19 are 0.0475 %, which would print as 0.0; 20 are 0.05 % and print as 0.1.
    if (pixels > 0 && percent < 0.05)
        return "< 0.1 %";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", percent);
    return text;
}

std::string misses_words(const TexelMisses &misses, bool filtered)
{
    std::string words = grouped(misses.off) + " of " + grouped(VIEW_PIXELS) + " pixels (" + off_share(misses.off) +
                        ") off the exact texel";
    // The off count includes those across the edge: 480 off with 30 across leaves 450 within. With
    // none off, no branch below adds anything.
    const int within = misses.off - misses.across;
    if (misses.across == 0 && within > 0)
        words += ", at most " + texels(misses.farthest) + " away";
    else if (within > 0)
        words += ": " + grouped(within) + " at most " + texels(misses.farthest) + " away, " +
                 grouped(misses.across) + " across the picture's edge";
    else if (misses.across > 0)
        words += ", all across the picture's edge";
    return filtered ? words + ", before the filter" : words;
}
