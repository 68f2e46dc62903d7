// The pictures a display showed, as a GIF's frames (gif_stream.h).
//
// Each picture is the PC's frame as it was: its indices and its DAC, nothing
// resampled. A picture equal to the one before is not written again: its
// time goes to the frame before. A frame is cropped to the rectangle where
// it differs from the frame before (all of the screen where the colours
// changed), so the colour strips and the overlay, which mostly stand still,
// cost nothing.
//
// Time: a GIF counts delays in hundredths of a second, and browsers show
// any delay under 2 as 10. So each frame starts at its picture's time
// rounded to the hundredth, but at least 2 hundredths after the frame
// before; a picture whose successor comes before its turn (it was shown for
// less than that) merges into the successor. Frames so keep their real times
// to within a hundredth or so, the remainder carried on, and the recording
// plays back for as long as it was recorded; from a display at 70 Hz that
// is 50 frames a second. A delay longer than a GIF frame takes goes on in
// frames of a single pixel that change nothing.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/host/gif/gif_stream.h"
#include "platform/machine/vga.h"

class GifFrames {
public:
    GifFrames();
    ~GifFrames();

    // A picture (64000 indices, and the DAC) shown from seconds after the
    // first picture's time on; times never go back.
    void add(const uint8_t *screen, const vga::Dac &dac, double seconds);
    // The recording ends seconds after the first picture's time: the last
    // picture stays until then. Nothing at all when no picture came.
    void end(double seconds);
    // The recording stops as it is: what pending() holds is dropped and the
    // trailer alone follows the bytes taken before.
    void cut();

    // The file's bytes not yet taken: whole frames, the header before the
    // first, the trailer after the last.
    std::vector<uint8_t> &pending();
    int frames() const { return frames_; }             // images written
    long long hundredths() const { return hundredths_; } // their delays' sum

private:
    struct Picture {
        std::array<uint8_t, vga::FRAME_BYTES> screen;
        vga::Dac dac;
        bool same(const uint8_t *other_screen, const vga::Dac &other_dac) const;
    };
    void close_slot();
    void emit(const Picture &picture, long long delay);
    GifRect changed(const Picture &picture) const;

    std::unique_ptr<Picture> slot_;   // the latest picture, whose frame starts at slot_start_
    std::unique_ptr<Picture> held_;   // the frame before it, still waiting for its delay
    std::unique_ptr<Picture> canvas_; // the last frame written
    long long slot_start_ = 0, held_start_ = 0;
    bool has_slot_ = false, has_held_ = false, has_canvas_ = false;
    std::unique_ptr<GifStream> stream_;
    std::vector<uint8_t> none_;
    int frames_ = 0;
    long long hundredths_ = 0;
};
