/*
 * Encodes the frame as PNG into a draft file and claims a number for it only after finish has
 * returned 0, so a failed write takes no number. Either outcome is reported.
 */
#include "platform/host/window/numbered_screenshot.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/process_edges.h"
#include "platform/host/screenshot/file_draft.h"
#include "platform/host/screenshot/screenshot.h"

// The picture is written once, then takes the first number free.
void save_numbered_screenshot(const uint8_t *frame, const vga::Dac &dac)
{
    WriteSignalsAsErrors limits;
    FileDraft draft(AT_FDCWD, std::nullopt, ".png");
    const std::vector<uint8_t> png = screenshot_png(frame, dac);
    if (draft.error() == 0)
        draft.write(png.data(), png.size());
    // A draft that already had an error skipped its write and still comes here, so finish alone
    // decides whether to go on.
    if (const int error = draft.finish()) {
        report_screenshot_failure(std::string("no screenshot saved: ") + std::strerror(error));
        return;
    }
    std::string why;
    const std::string name = draft.take_numbered("quilven-%04d.png", why);
    if (name.empty())
        report_screenshot_failure("no screenshot saved: " + why);
    else
        std::fprintf(stderr, "quilven: screenshot saved as %s\n", name.c_str());
}
