// One animated GIF of the mode 13h screen, written by giflib (its LZW, its
// blocks) into memory as it goes: the screen's 320 x 200, the colours of
// the first picture as the global colour table, a loop for ever, then one
// image after another, each a rectangle of the screen that stays in place
// for the next (disposal "do not dispose"), with its delay and, where the
// colours are not the global ones, a local colour table. The bytes wait in
// pending() until the writer takes them.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/machine/vga.h"

struct GifFileType;

struct GifRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The longest delay one image takes, in hundredths of a second.
constexpr int GIF_LONGEST_DELAY = 65535;

class GifStream {
public:
    explicit GifStream(const vga::Dac &global); // the header, the global colour table, the loop
    GifStream(const GifStream &) = delete;
    GifStream &operator=(const GifStream &) = delete;
    ~GifStream();

    // The rectangle of screen (64000 indices) shown for delay hundredths
    // (at most GIF_LONGEST_DELAY), in dac's colours.
    void put(const GifRect &rect, const uint8_t *screen, const vga::Dac &dac, int delay);
    void end(); // the trailer: the file is whole

    std::vector<uint8_t> &pending() { return pending_; }

private:
    static int collect(GifFileType *gif, const uint8_t *bytes, int n);

    GifFileType *gif_ = nullptr;
    vga::Dac global_;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> row_;
};
