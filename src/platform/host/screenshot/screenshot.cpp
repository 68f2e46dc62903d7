/*
 * Turns a frame and its DAC colours into an indexed PNG and writes it to a path. One string, empty
 * while all goes well, carries the first failure to both the report and the result.
 */
#include "platform/host/screenshot/screenshot.h"

#include <cstdio>
#include <cstring>

#include "platform/host/process_edges.h"
#include "platform/host/screenshot/indexed_png.h"
#include "platform/host/screenshot/path_output.h"
#include "platform/host/visible_text.h"

std::vector<uint8_t> screenshot_png(const uint8_t *frame, const vga::Dac &dac)
{
    uint8_t colours[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            colours[i][c] = vga::widen(dac.rgb[i][c]);
    return indexed_png(frame, vga::FRAME_WIDTH, vga::FRAME_HEIGHT, colours);
}

void report_screenshot_failure(const std::string &message)
{
    // Printed as it stands, so a caller passes outside text through visible first, as
    // save_screenshot does with its path.
    std::fprintf(stderr, "quilven: %s\n", message.c_str());
    fail_at_normal_end();
}

bool save_screenshot(const char *path, const uint8_t *frame, const vga::Dac &dac)
{
    WriteSignalsAsErrors limits;
    PathOutput out(path, ".png");
    std::string why = out.refused();
    if (why.empty()) {
        const std::vector<uint8_t> png = screenshot_png(frame, dac);
        // write gives an errno value, 0 for success, and finish a message; finish is not asked
        // once a write has failed.
        if (const int error = out.write(png.data(), png.size()))
            why = std::strerror(error);
        else
            why = out.finish();
    }
    if (!why.empty())
        report_screenshot_failure("cannot write screenshot " + visible(path) + ": " + why);
    return why.empty();
}
