#include "driver/view_commands.h"

#include <string>

#include "filters/filters.h"
#include "platform/services/pace_setting.h"
#include "platform/services/scan_codes.h"
#include "transform/rotate_scale.h"

namespace {

constexpr double ROTATE_STEP = 0.0122718359375; // Left arrow: 2 pi / 512, as the keys had it
constexpr double ROTATE_FAST = 0.0981746875;    // Ctrl+Left: eight times as fast
constexpr double SCALE_STEP = 0.05;
constexpr double SCALE_FAST = 0.5;
constexpr double EIGHTH_TURN = 0.7853975;
constexpr double FULL_TURN = 6.28318;

// Every command adds a double constant and rounds back to single precision.
void add(float &value, double step) { value = static_cast<float>(static_cast<double>(value) + step); }

// The names the window's title gives them, by method.
constexpr const char *METHOD_NAMES[] = {"I fixed point", "F floating point", "M mathematical",
                                        "W drawing nothing"};

// By filter, then colour and grayscale: the filter table of the loop.
constexpr const char *FILTER_NAMES[][2] = {
    {"no filter", "no filter"},
    {"no filter", "no filter"},
    {"colour bilinear", "grayscale bilinear"},
    {"accurate colour bilinear", "grayscale trilinear"},
    {"no filter", "grayscale hyperlinear"}, // colour mode has no fourth filter
};

// The keys that chose them, as the key card names them.
constexpr const char *METHOD_KEYS[] = {"I", "F", "M", "W"};
constexpr const char *FILTER_KEYS[][2] = {{"N", "N"}, {"N", "N"}, {"B", "B"}, {"A", "T"}, {"H", "H"}};

} // namespace

ViewState initial_view_state()
{
    ViewState view{};
    view.scale = static_cast<float>(1.05);
    view.spin = static_cast<float>(-2 * ROTATE_STEP);
    view.angle = static_cast<float>(ROTATE_STEP);
    view.method = METHOD_FIXED;
    view.filter = FILTER_NONE;
    view.grayscale = true;
    view.pace = PACE_OFF;
    view.precision = false;
    view.frames = 0;
    view.last_key = 126;
    return view;
}

void apply_key(ViewState &view, int code)
{
    switch (code) {
    case 'A': view.filter = FILTER_TRILINEAR; break;
    case 'B': view.filter = FILTER_BILINEAR; break;
    case 'C': view.grayscale = false; break;
    case 'F': view.method = METHOD_FLOAT; break;
    case 'G': view.grayscale = true; break;
    case 'H': view.filter = FILTER_HYPERLINEAR; break;
    case 'I': view.method = METHOD_FIXED; break;
    case 'M': view.method = METHOD_MATHEMATICAL; break;
    case 'N': view.filter = FILTER_OFF; break;
    case 'P': view.pace = (view.pace + 1) % PACE_COUNT; break; // off, display, 486
    case 'E': view.precision = !view.precision; break;         // the precision view
    case 'S':
        add(view.angle, -EIGHTH_TURN);
        view.spin = 0;
        break;
    case 'T': view.filter = FILTER_TRILINEAR; break;
    case 'U':
        add(view.angle, EIGHTH_TURN);
        view.spin = 0;
        break;
    case 'W': view.method = METHOD_NONE; break;
    case 'Y':
        view.scale = 1.0f;
        view.spin = 0;
        view.angle = 0;
        break;
    case 'Z': // the standard setting the closing text's frame rates refer to
        view.scale = 0.5f;
        view.spin = static_cast<float>(-0.1);
        view.angle = static_cast<float>(1.570795);
        break;
    default: break;
    }
}

void apply_extended_key(ViewState &view, int code)
{
    switch (code) {
    case scan::UP: add(view.scale, -SCALE_STEP); break;
    case scan::DOWN: add(view.scale, SCALE_STEP); break;
    case scan::LEFT: add(view.spin, ROTATE_STEP); break;
    case scan::RIGHT: add(view.spin, -ROTATE_STEP); break;
    case scan::CTRL_LEFT: add(view.spin, ROTATE_FAST); break;
    case scan::CTRL_RIGHT: add(view.spin, -ROTATE_FAST); break;
    case scan::CTRL_UP: add(view.scale, -SCALE_FAST); break;
    case scan::CTRL_DOWN: add(view.scale, SCALE_FAST); break;
    default: break;
    }
}

void advance_angle(ViewState &view)
{
    // The wrap tests the unrounded sum, then the rounded angle, at most once each.
    const double sum = static_cast<double>(view.angle) + static_cast<double>(view.spin);
    view.angle = static_cast<float>(sum);
    if (sum > FULL_TURN)
        view.angle = static_cast<float>(sum - FULL_TURN);
    if (view.angle < -FULL_TURN)
        view.angle = static_cast<float>(static_cast<double>(view.angle) + FULL_TURN);
}

RotateScaleKernel method_kernel(const ViewState &view, const RotateScalePath &path)
{
    switch (view.method) {
    case METHOD_FIXED: return path.fixed;
    case METHOD_FLOAT: return path.floating;
    case METHOD_MATHEMATICAL: return path.mathematical;
    default: return nullptr; // METHOD_NONE: the window keeps the last picture
    }
}

void draw_view(const ViewState &view, const RotateScalePath &path)
{
    if (const RotateScaleKernel method = method_kernel(view, path))
        method(view.scale, view.angle);
}

bool filter_runs(const ViewState &view)
{
    return view.filter == FILTER_BILINEAR || view.filter == FILTER_TRILINEAR ||
           (view.filter == FILTER_HYPERLINEAR && view.grayscale);
}

void filter_view(const ViewState &view, const FilterPath &path)
{
    switch (view.filter) {
    case FILTER_BILINEAR: view.grayscale ? path.bilinear() : path.color_bilinear(); break;
    case FILTER_TRILINEAR: view.grayscale ? path.trilinear() : path.accurate_color_bilinear(); break;
    case FILTER_HYPERLINEAR:
        if (view.grayscale)
            path.hyperlinear();
        break;      // colour mode has no fourth filter
    default: break; // FILTER_NONE and FILTER_OFF
    }
}

RotateScaleKernel method_kernel(const ViewState &view) { return method_kernel(view, rotate_scale_path()); }
void draw_view(const ViewState &view) { draw_view(view, rotate_scale_path()); }
void filter_view(const ViewState &view) { filter_view(view, filter_path()); }

const char *method_name(const ViewState &view) { return METHOD_NAMES[view.method]; }
const char *filter_name(const ViewState &view) { return FILTER_NAMES[view.filter][view.grayscale]; }

std::string keys_in_force(const ViewState &view)
{
    return std::string(METHOD_KEYS[view.method]) + (view.grayscale ? " G " : " C ") +
           FILTER_KEYS[view.filter][view.grayscale] + (view.precision ? " E" : "");
}
