// The screen as an indexed PNG: 320 x 200, colour type 3, pixel values the
// frame buffer's palette indices, the palette the DAC's entries widened to
// 8 bits (vga::widen).
//
// A screenshot is written whole into a hidden file in the folder it is meant
// for, and takes its place only when complete: a full disk or a file-size
// limit leaves what was there before, and nothing else. Only a regular file
// is replaced so: a FIFO or a character device (a pipe behind /dev/stdout,
// /dev/null) gets the PNG written straight into it, and anything else (a
// terminal, a FIFO nothing reads from, a folder) is refused. A screenshot that
// cannot be written is said on stderr, and the program's normal end then has
// status 2.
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

// The screen of frame and dac in a new hidden file in folder, with the mode
// given or the one a new file gets; 0 and its path in draft, or why not (an
// errno value), and then no file.
int write_draft(const std::string &folder, std::optional<mode_t> mode, const uint8_t *frame,
                const vga::Dac &dac, std::string &draft);

// Says on stderr that the screenshot the user asked for is not there, and
// why; the normal end then has status 2.
void report_screenshot_failure(const std::string &message);
