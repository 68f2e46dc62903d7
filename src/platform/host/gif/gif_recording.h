// A recording's GIF as it grows (gif_frames.h), up to a size limit, and what
// to say about it on the way: pictures in, the file's bytes out, whatever
// the file is (a file on disk, a page's download). After each call, take
// the bytes it made, and append them to the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/gif/gif_frames.h"
#include "platform/host/gif/unpaced_watch.h"
#include "platform/machine/vga.h"

class GifRecording {
public:
    explicit GifRecording(uint64_t limit) : limit_(limit) {}

    // A picture (64000 indices, the DAC) shown seconds after the first,
    // loop_frames frames into the graphics mode (0 where not known), after
    // lost pictures the recording could not take. Nothing once full().
    void add(const uint8_t *screen, const vga::Dac &dac, uint64_t loop_frames, double seconds, uint64_t lost);
    // The recording ends seconds after the first picture; nothing when full().
    void end(double seconds);

    // The bytes the last call made: the file whole, a frame at a time. Once
    // the next frame would take the file past the limit, the file ends
    // there instead (its trailer is the last byte taken), and full() holds.
    std::vector<uint8_t> take_bytes();
    bool full() const { return full_; }
    // What to say now, once: that the loop runs unpaced; else empty.
    std::string take_note();

    int frames() const { return frames_.frames(); }
    double seconds() const { return static_cast<double>(frames_.hundredths()) / 100; } // as it plays back
    uint64_t size() const { return size_; }                                           // the bytes made
    uint64_t limit() const { return limit_; }

private:
    void fit(); // the bytes just made within the limit

    const uint64_t limit_;
    GifFrames frames_;
    UnpacedWatch watch_;
    std::string note_;
    uint64_t size_ = 0;
    bool full_ = false;
};
