#include "driver/interactive_loop.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/grouped.h"
#include "display/fps_overlay.h"
#include "display/frame_timer.h"
#include "display/precision_view.h"
#include "display/screen.h"
#include "driver/frame_pace.h"
#include "driver/view_commands.h"
#include "platform/services/keyboard.h"
#include "platform/services/pace_setting.h"
#include "platform/services/scan_codes.h"
#include "platform/services/title.h"
#include "platform/services/view_keys.h"

namespace {

const char *pace_name(const ViewState &view)
{
    return view.pace == PACE_OFF       ? "pace off"
           : view.pace == PACE_DISPLAY ? "paced to the display"
                                       : "paced to the 486";
}

// What is in force, for a display's key card: said at the start and after
// each key, the only times it changes.
void show_view_keys(const ViewState &view)
{
    const double degrees = static_cast<double>(view.spin) * 180 / 3.14159265358979;
    char figures[96];
    if (view.spin == 0)
        std::snprintf(figures, sizeof figures, "scale %.2f, no spin", static_cast<double>(view.scale));
    else
        std::snprintf(figures, sizeof figures, "scale %.2f, spin %.2f degrees a frame %s",
                      static_cast<double>(view.scale), std::fabs(degrees),
                      degrees < 0 ? "clockwise" : "anticlockwise");
    const std::string words = std::string(method_name(view)) + ", " + (view.grayscale ? "grayscale" : "colour") +
                              ", " + filter_name(view) + ", " + pace_name(view) + ", " + figures +
                              (view.precision ? ", precision view on" : "");
    set_view_keys(keys_in_force(view).c_str(), words.c_str());
}

// At most one key a frame: one code, or 0 and the extended key's second code.
void read_key(ViewState &view)
{
    const int code = std::toupper(getch());
    view.last_key = code;
    if (code == 0)
        apply_extended_key(view, getch());
    else
        apply_key(view, code);
    show_view_keys(view);
}

// Whether the precision view was on in a second: all of it, part of it.
struct PrecisionSecond {
    bool all, part;
};

// The window's title: the method, the filter, the frame rate the pace ran
// (none yet in the second the pace changed) and the pace, and whether the
// precision view was on in the second (a display then adds its count);
// paced, what the frames would have run unpaced.
void show_title(const ViewState &view, int32_t paced, int32_t unpaced, PrecisionSecond precision)
{
    std::string title = std::string(method_name(view)) + ", " + filter_name(view) + ", ";
    if (paced >= 0)
        title += grouped(paced) + " fps, ";
    title += pace_name(view);
    if (precision.all)
        title += ", precision view on";
    else if (precision.part)
        title += ", precision view on for part of the second";
    if (paced < 0)
        title += "; counting from the change of pace";
    else if (view.pace != PACE_OFF)
        title += "; unpaced " + grouped(unpaced) + " fps";
    set_title(title.c_str());
}

// What a second's count is measured at: the setting must hold all second.
struct Measured {
    unsigned method, filter, pace;
    bool grayscale, precision;
    float scale, spin;
    bool operator==(const Measured &) const = default;
};

Measured measured(const ViewState &view)
{
    return {view.method, view.filter, view.pace, view.grayscale, view.precision, view.scale, view.spin};
}

// Z's setting with pace off and the precision view off: the closing text's
// conditions.
bool at_standard_setting(const Measured &m)
{
    return m.pace == PACE_OFF && !m.precision && m.scale == 0.5f && m.spin == static_cast<float>(-0.1);
}

// The picture the frame leaves in the view window.
void note_picture(const ViewState &view, DrawnPicture &picture)
{
    if (const RotateScaleKernel method = method_kernel(view))
        picture = {method, view.scale, view.angle, false};
    picture.filtered = picture.filtered || filter_runs(view);
}

} // namespace

MachineRates interactive_loop()
{
    ViewState view = initial_view_state();
    view.pace = pace_setting();
    MachineRates best{};
    setup_graphics();
    clearcomposite();
    setup_fps();
    show_colors();
    change_timer();
    show_view_keys(view);
    FramePace pace;
    Measured second_setting = measured(view);
    bool setting_held = true;
    PrecisionSecond precision{view.precision, view.precision};
    DrawnPicture picture;

    while (view.last_key != KEY_ESC) {
        if (kbhit())
            read_key(view);
        draw_view(view);
        filter_view(view);
        copycomposite();
        note_picture(view, picture);
        advance_angle(view);
        ++view.frames;
        setting_held = setting_held && measured(view) == second_setting;
        precision = {precision.all && view.precision, precision.part || view.precision};
        if (second_flag) {
            print_fps(view.frames);
            const int row = closing_row(view);
            if (setting_held && at_standard_setting(second_setting) && row >= 0 && view.frames > best[row])
                best[row] = view.frames;
            show_title(view, pace.paced_rate(view, view.frames), pace.unpaced_rate(view.frames), precision);
            second_flag = 0;
            view.frames = 0;
            second_setting = measured(view);
            setting_held = true;
            precision = {view.precision, view.precision};
        }
        pace.frame_end(view);
        if (view.precision)
            hand_precision_view(picture); // before the next kbhit, which hands the frame over
    }
    restore_timer();
    return best;
}
