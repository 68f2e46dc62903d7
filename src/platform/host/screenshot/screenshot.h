// The screen as an indexed PNG: 320 x 200, colour type 3, pixel values the
// frame buffer's palette indices, the palette the DAC's entries widened to
// 8 bits (vga::widen).
//
// A path for a screenshot is followed as open(2) follows it (write_target.h):
// a symbolic link leads on to the file it names, existing or not, but for
// another user's link in a sticky folder that anyone may write, which is
// refused. There, a screenshot is written whole into a hidden file in the
// folder it is meant for, and takes its place only when complete: a full
// disk or a file-size limit leaves what was there before, and nothing else.
// Only a regular file (or nothing) is replaced so: a FIFO or a character
// device (a pipe behind /dev/stdout, /dev/null) gets the PNG written
// straight into it, and anything else (a terminal, a FIFO nothing reads
// from, a folder) is refused. A screenshot that cannot be written is said on
// stderr, and the program's normal end then has status 2.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/vga.h"

// The file of frame (64000 indices) with dac's colours.
std::vector<uint8_t> screenshot_png(const uint8_t *frame, const vga::Dac &dac);

// Writes frame (64000 indices) with dac's colours to path, replacing the file
// there, but never the picture the program is showing; false when it could
// not.
bool save_screenshot(const char *path, const uint8_t *frame, const vga::Dac &dac);

// The file open on fd is the program's picture: no screenshot replaces it.
void keep_from_screenshots(int fd);

// The screen written whole into a new hidden file of a folder, which then
// takes the file's name in one step (a rename): every screenshot file gets
// its name so.
class ScreenshotDraft {
public:
    // In folder (a descriptor, or AT_FDCWD), with the mode given or the one
    // a new file gets.
    ScreenshotDraft(int folder, std::optional<mode_t> mode, const uint8_t *frame, const vga::Dac &dac);
    ScreenshotDraft(const ScreenshotDraft &) = delete;
    ScreenshotDraft &operator=(const ScreenshotDraft &) = delete;
    ~ScreenshotDraft(); // a draft that took no name is removed

    // 0 once written, or why not (an errno value), and then there is none.
    int error() const { return error_; }

    // The draft takes name in the folder, in place of what is there, or
    // only where nothing is (EEXIST otherwise: a symbolic link is something,
    // even one that leads nowhere). Either way the name itself changes:
    // nothing there is followed or written into. 0, or why not.
    int take(const char *name, bool replace);

private:
    int folder_;
    std::string draft_;
    int error_ = 0;
    bool taken_ = false;
};

// Says on stderr that the screenshot the user asked for is not there, and
// why; the normal end then has status 2.
void report_screenshot_failure(const std::string &message);
