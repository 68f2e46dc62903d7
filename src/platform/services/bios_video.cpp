#include "platform/services/bios_video.h"

#include <unistd.h>

#include <cstdio>

#include "platform/host/pc.h"
#include "platform/host/screenshot.h"
#include "platform/machine/vga.h"

void bios_set_video_mode(uint8_t mode)
{
    PC &machine = pc();
    const bool was_graphics = vga::mode() == vga::MODE_13H;
    if (was_graphics && mode != vga::MODE_13H) {
        // The last picture shown is what a screenshot keeps.
        if (!machine.settings.screenshot.empty())
            save_screenshot(machine.settings.screenshot.c_str());
        machine.video->leave_graphics();
    }
    vga::set_mode(mode);
    if (mode == vga::MODE_13H) {
        if (!was_graphics)
            machine.video->enter_graphics();
    } else if (isatty(STDOUT_FILENO)) {
        // A text mode set clears the screen and homes the cursor.
        std::fputs("\033[H\033[2J", stdout);
    }
}
