#include "driver/closing_rates.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/grouped.h"
#include "display/precision_view.h"
#include "driver/view_commands.h"
#include "transform/texel_misses.h"

namespace {

// What the filter does in the view's colour mode.
enum Effect { PLAIN, GRAY_BILINEAR, GRAY_TRILINEAR, GRAY_HYPERLINEAR, COLOR_BILINEAR, COLOR_ACCURATE };

Effect effect(const ViewState &view)
{
    switch (view.filter) {
    case FILTER_BILINEAR: return view.grayscale ? GRAY_BILINEAR : COLOR_BILINEAR;
    case FILTER_TRILINEAR: return view.grayscale ? GRAY_TRILINEAR : COLOR_ACCURATE;
    case FILTER_HYPERLINEAR: return view.grayscale ? GRAY_HYPERLINEAR : PLAIN; // colour has no fourth
    default: return PLAIN;
    }
}

struct Row {
    unsigned method;
    Effect effect;
    double fps_486;
    const char *label; // as the closing text names it
};

constexpr Row ROWS[CLOSING_ROWS] = {
    {METHOD_FIXED, PLAIN, 43, "I"},
    {METHOD_FLOAT, PLAIN, 7, "F"},
    {METHOD_MATHEMATICAL, PLAIN, 5, "M"},
    {METHOD_FIXED, GRAY_BILINEAR, 27, "I/Grayscale Bilinear"},
    {METHOD_FIXED, GRAY_TRILINEAR, 23, "Trilinear"},
    {METHOD_FIXED, GRAY_HYPERLINEAR, 21.5, "Hyperlinear"},
    {METHOD_FIXED, COLOR_BILINEAR, 19, "I/Color Bilinear"},
};

// The estimate for what the closing text does not list: a frame costs its
// method's frame (the unfiltered row) plus its filter's cost (the filtered
// row's frame less the unfiltered one's), the filter's cost being the same
// whichever method drew. The two the 486 has no row for at all take the
// nearest row's cost times how much dearer they are here on the plain path
// (straight C, as the 486 ran; docs/benchmarks.md, key Z): drawing nothing
// (W: 5.1 of I's 46.2 us a frame, the rest being FixedRotateScale's 41.1)
// against I, and the accurate colour filter (15.15 ms) against the colour
// bilinear one (0.293 ms).
constexpr double NOTHING_PER_FIXED = 0.11;
constexpr double ACCURATE_PER_BILINEAR = 52;

double frame_seconds(unsigned method)
{
    switch (method) {
    case METHOD_FLOAT: return 1 / ROWS[1].fps_486;
    case METHOD_MATHEMATICAL: return 1 / ROWS[2].fps_486;
    case METHOD_NONE: return NOTHING_PER_FIXED / ROWS[0].fps_486;
    default: return 1 / ROWS[0].fps_486;
    }
}

double filter_seconds(Effect filter)
{
    const auto cost = [](const Row &row) { return 1 / row.fps_486 - 1 / ROWS[0].fps_486; };
    switch (filter) {
    case GRAY_BILINEAR: return cost(ROWS[3]);
    case GRAY_TRILINEAR: return cost(ROWS[4]);
    case GRAY_HYPERLINEAR: return cost(ROWS[5]);
    case COLOR_BILINEAR: return cost(ROWS[6]);
    case COLOR_ACCURATE: return cost(ROWS[6]) * ACCURATE_PER_BILINEAR;
    default: return 0;
    }
}

} // namespace

int closing_row(const ViewState &view)
{
    for (int row = 0; row < CLOSING_ROWS; ++row)
        if (ROWS[row].method == view.method && ROWS[row].effect == effect(view))
            return row;
    return -1;
}

double rate_486(const ViewState &view)
{
    const int row = closing_row(view);
    return row >= 0 ? ROWS[row].fps_486 : 1 / (frame_seconds(view.method) + filter_seconds(effect(view)));
}

namespace {

// How many times the 486's figure: whole above 10, else to a tenth.
std::string times_486(int32_t rate, double fps_486)
{
    const double times = rate / fps_486;
    if (times >= 10)
        return grouped(std::llround(times));
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", times);
    return text;
}

std::string padded_left(const std::string &text, size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string padded_right(const std::string &text, size_t width)
{
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

} // namespace

MethodsOff pixels_off_at_z()
{
    ViewState z = initial_view_state();
    apply_key(z, 'Z');
    MethodsOff off{};
    for (unsigned method : {METHOD_FIXED, METHOD_FLOAT, METHOD_MATHEMATICAL}) {
        z.method = method;
        off[method] = method_misses(method_kernel(z), z.scale, z.angle).off;
    }
    return off;
}

std::string machine_rates_text(const MachineRates &rates, const MethodsOff &off)
{
    std::string text;
    for (int row = 0; row < CLOSING_ROWS; ++row) {
        if (rates[row] == 0)
            continue;
        text += "  " + padded_right(ROWS[row].label, 20) + padded_left(grouped(rates[row]), 10) + " fps  " +
                padded_left(times_486(rates[row], ROWS[row].fps_486), 6) + " x the 486  " +
                padded_left(off_share(off[ROWS[row].method]), 7) + " off\n";
    }
    return text;
}
