#include "platform/host/window/numbered_screenshot.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/screenshot/screenshot.h"

// The picture is written once; the numbers are then tried in turn, each
// taken only where nothing has its name, in one step: a name another quilven
// claims at the same moment is never replaced, and a symbolic link there
// (leading somewhere or nowhere) is a taken name, never followed.
void save_numbered_screenshot(const uint8_t *frame, const vga::Dac &dac)
{
    ScreenshotDraft draft(AT_FDCWD, std::nullopt, frame, dac);
    if (const int error = draft.error()) {
        report_screenshot_failure(std::string("no screenshot saved: ") + std::strerror(error));
        return;
    }
    char name[32];
    for (int n = 0; n <= 9999; ++n) {
        std::snprintf(name, sizeof name, "quilven-%04d.png", n);
        const int error = draft.take(name, false);
        if (error == 0) {
            std::fprintf(stderr, "quilven: screenshot saved as %s\n", name);
            return;
        }
        if (error != EEXIST) {
            report_screenshot_failure(std::string("no screenshot saved: ") + std::strerror(error));
            return;
        }
    }
    report_screenshot_failure("no screenshot saved: quilven-0000.png to quilven-9999.png are all taken");
}
