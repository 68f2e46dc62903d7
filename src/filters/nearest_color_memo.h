// Every nearest-colour answer a path has found since the palette was last
// seen to change. The nearest entry depends only on the target colour and
// the palette, and the palette stays as loaded while the program runs, so
// the targets of a turning picture, met again frame after frame, are
// searched once each. A target is three components of 0 to 63, 18 bits, so
// the memo holds a place for every one: its answer plus one, 0 while it is
// not known (one load a pixel).
#pragma once
#include <cstdint>
#include <cstring>

#include "common/buffers.h"

struct NearestColorMemo {
    static constexpr int TARGETS = 1 << 18;

    // Forgets every answer unless they were found for this palette.
    void keep_for(const unsigned char *colours)
    {
        if (filled_ && std::memcmp(palette_, colours, PALETTE_BYTES) == 0)
            return;
        std::memcpy(palette_, colours, PALETTE_BYTES);
        std::memset(answer_, 0, sizeof answer_);
        filled_ = true;
    }

    // The answer for red, green and blue (0 to 63 each, as the DAC's 6 bits
    // make every palette entry), searched by search(red, green, blue) the
    // first time.
    template <typename Search>
    int nearest(int red, int green, int blue, Search &&search)
    {
        const unsigned key = static_cast<unsigned>((red & 63) | (green & 63) << 6 | (blue & 63) << 12);
        if (const int known = answer_[key])
            return known - 1;
        const int found = search(red, green, blue);
        answer_[key] = static_cast<uint16_t>(found + 1);
        return found;
    }

private:
    unsigned char palette_[PALETTE_BYTES];
    bool filled_ = false;
    uint16_t answer_[TARGETS];
};
