/*
 * Builds the expected screens from the sample files. A sample is decoded once into texture, 6-bit
 * palette and blend table, and the screen is then composed from these: strips first, then the view
 * window at the positions the given method yields. The palette widening and the angle stepping
 * supply the other expected values.
 */
#include "reference_screens.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "common/buffers.h"
#include "driver/view_commands.h"
#include "reference_filters.h"

// The table of blue, green, red, reserved at 54, the rows bottom up from 1078.
const Sample &sample(const std::string &name)
{
    // References into a std::map stay valid as others are inserted, so callers may keep them.
    static std::map<std::string, Sample> loaded;
    if (auto it = loaded.find(name); it != loaded.end())
        return it->second;
    std::ifstream in(std::string(QUILVEN_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    // 1078 is 54 + 256 * 4, so the file must have 66614 bytes; a missing file reads as empty and
    // fails here too.
    if (file.size() != 1078 + 256 * 256)
        throw std::runtime_error(name + " is not a 256 x 256 sample of the common layout");
    Sample s;
    s.texture.resize(TEXTURE_BYTES);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            s.texture[r * 256 + c] = file[1078 + (255 - r) * 256 + c];
    s.palette.resize(PALETTE_BYTES);
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c)
            s.palette[3 * k + c] = file[54 + 4 * k + 2 - c] >> 2;
    // Needs the finished palette.
    s.matrix = reference_matrix(s.palette);
    return loaded[name] = s;
}

Frame reference_screen(const Sample &s, Positions (*method)(float scale, float angle), float scale, float angle)
{
    Frame frame(COMPOSITE_BYTES, 0);
    for (int i = 0; i < 64; ++i)
        for (int band = 0; band < 4; ++band)
            for (int c = 8 * band; c < 8 * band + 8; ++c) {
                // With i = 5 and band = 2, row 21 shows entry 133 in columns 16 to 23.
                frame[(16 + i) * SCREEN_WIDTH + c] = static_cast<uint8_t>(i + 64 * band);
                frame[(96 + i) * SCREEN_WIDTH + c] = s.matrix[i + 64 * band];
            }
    if (method) {
        const Window w = texels_at(s.texture.data(), method(scale, angle));
        for (int y = 0; y < VIEW_SIZE; ++y)
            for (int x = 0; x < VIEW_SIZE; ++x)
                frame[y * SCREEN_WIDTH + VIEW_LEFT + x] = w[y * VIEW_SIZE + x];
    }
    return frame;
}

float advanced(float angle, float spin, int frames)
{
    ViewState view = initial_view_state();
    view.angle = angle;
    view.spin = spin;
    // Stepped one frame at a time, so rounding builds up as in the loop; zero frames return the
    // angle unchanged.
    for (int i = 0; i < frames; ++i)
        advance_angle(view);
    return view.angle;
}

std::vector<std::array<uint8_t, 3>> screenshot_palette(const Sample &s)
{
    std::vector<std::array<uint8_t, 3>> colours(256);
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 3; ++c) {
            const int v = s.palette[3 * k + c];
            // Repeating the top two bits fills the range: 63 gives 255, 32 gives 130, 0 stays 0.
            colours[k][c] = static_cast<uint8_t>((v << 2) | (v >> 4));
        }
    return colours;
}
