#include "platform/host/window/numbered_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/screenshot/screenshot.h"

namespace {

// 0, or why not. Where the filesystem cannot rename without replacing (NFS),
// a new link does the same: it fails where the name is taken.
int rename_without_replacing(const char *from, const char *to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (link(from, to) != 0)
        return errno;
    unlink(from);
    return 0;
}

} // namespace

// The picture is written once; the numbers are then tried in turn, so that
// a name another quilven claims at the same moment is never replaced.
void save_numbered_screenshot(const uint8_t *frame, const vga::Dac &dac)
{
    std::string draft;
    if (const int error = write_draft(".", std::nullopt, frame, dac, draft)) {
        report_screenshot_failure(std::string("no screenshot saved: ") + std::strerror(error));
        return;
    }
    char name[32];
    for (int n = 0; n <= 9999; ++n) {
        std::snprintf(name, sizeof name, "quilven-%04d.png", n);
        const int error = rename_without_replacing(draft.c_str(), name);
        if (error == 0) {
            std::fprintf(stderr, "quilven: screenshot saved as %s\n", name);
            return;
        }
        if (error != EEXIST) {
            unlink(draft.c_str());
            report_screenshot_failure(std::string("no screenshot saved: ") + std::strerror(error));
            return;
        }
    }
    unlink(draft.c_str());
    report_screenshot_failure("no screenshot saved: quilven-0000.png to quilven-9999.png are all taken");
}
