// Reads an animated GIF, such as the program's recordings, with giflib's
// decoder, and composes its frames as a viewer shows them: each image over
// the one before in its rectangle, in its own colour table (else the
// global one), transparent pixels left as they were, and the disposal of
// each image (leave, background, previous) applied before the next.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifFrame {
    std::vector<uint8_t> indices;              // width * height: the index last drawn at each pixel
    std::vector<std::array<uint8_t, 3>> rgb;   // width * height: the colour shown there
    std::array<std::array<uint8_t, 3>, 256> colours{}; // the table this frame's image was drawn in
    int left = 0, top = 0, width = 0, height = 0;      // this frame's own rectangle
    bool local_table = false;
    int delay = 0; // hundredths of a second
};

struct GifMovie {
    int width = 0, height = 0;
    bool loops = false; // the NETSCAPE2.0 loop extension is there
    std::vector<GifFrame> frames;
};

// Throws std::runtime_error when the file cannot be read or decoded whole.
GifMovie read_gif(const std::string &path);
