#include "platform/services/bios_video.h"

#include <unistd.h>

#include "platform/host/display_notes.h"
#include "platform/host/pc.h"
#include "platform/host/screenshot.h"
#include "platform/machine/vga.h"

void bios_set_video_mode(uint8_t mode)
{
    PC &machine = pc();
    if (vga::mode() == vga::MODE_13H && mode != vga::MODE_13H) {
        // The last picture shown is what a screenshot keeps.
        if (!machine.settings.screenshot.empty())
            save_screenshot(machine.settings.screenshot.c_str(), vga::frame_buffer(), vga::dac());
        machine.video->leave_graphics();
    }
    machine.scanout.set_mode(mode);
    if (mode != vga::MODE_13H && isatty(STDOUT_FILENO)) {
        // A text mode set clears the terminal's screen too and homes its
        // cursor; straight to the terminal, as it is no text of the PC's.
        static const char clear[] = "\033[H\033[2J";
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, clear, sizeof clear - 1);
        show_display_notes();
    }
}
