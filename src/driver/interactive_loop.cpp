#include "driver/interactive_loop.h"

#include <cctype>
#include <cstdio>

#include "display/fps_overlay.h"
#include "display/frame_timer.h"
#include "display/screen.h"
#include "driver/view_commands.h"
#include "platform/services/keyboard.h"
#include "platform/services/scan_codes.h"
#include "platform/services/title.h"

namespace {

// At most one key a frame: one code, or 0 and the extended key's second code.
void read_key(ViewState &view)
{
    const int code = std::toupper(getch());
    view.last_key = code;
    if (code == 0)
        apply_extended_key(view, getch());
    else
        apply_key(view, code);
}

// The window's title: the method, the filter and the frame rate just counted.
void show_title(const ViewState &view)
{
    char title[80];
    std::snprintf(title, sizeof title, "%s, %s, %d fps", method_name(view), filter_name(view), view.frames);
    set_title(title);
}

} // namespace

void interactive_loop()
{
    ViewState view = initial_view_state();
    setup_graphics();
    clearcomposite();
    setup_fps();
    show_colors();
    change_timer();

    while (view.last_key != KEY_ESC) {
        if (kbhit())
            read_key(view);
        draw_view(view);
        filter_view(view);
        copycomposite();
        advance_angle(view);
        ++view.frames;
        if (second_flag) {
            print_fps(view.frames);
            show_title(view);
            second_flag = 0;
            view.frames = 0;
        }
    }
    restore_timer();
}
