// F12's screenshot: quilven-NNNN.png in the current folder, the first number
// not yet taken.
#pragma once
#include <cstdint>

#include "platform/machine/vga.h"

// Reports the name it used, or why it could not save, on stderr.
void save_numbered_screenshot(const uint8_t *frame, const vga::Dac &dac);
