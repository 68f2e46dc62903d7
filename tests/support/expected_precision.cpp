/*
 * Predicts what a run should show and reads what it did show, so that a test can compare them.
 * setting_after replays keys on a ViewState while piped encodes the same keys for the program's
 * input; the resulting setting goes to expected_misses for the true counts. count_in_title parses
 * the displayed count, and count_differs sets it against those.
 */
#include "expected_precision.h"

#include <regex>

#include "driver/view_commands.h"
#include "platform/services/scan_codes.h"

// The angle advances after each key, the last included, so n keys give n turns; an empty string
// gives the initial setting. A 'v' is always Down, never the letter.
Setting setting_after(const std::string &keys)
{
    ViewState view = initial_view_state();
    for (const char key : keys) {
        if (key == '^' || key == 'v')
            apply_extended_key(view, key == '^' ? scan::UP : scan::DOWN);
        else
            apply_key(view, key);
        advance_angle(view);
    }
    return {view.scale, view.angle};
}

std::string piped(const std::string &keys)
{
    std::string codes;
    for (const char key : keys) {
        if (key == '^' || key == 'v') {
            // Appended as a char, the zero byte stays in the string, so the result must be passed
            // on by its size, not as a C string.
            codes += '\0';
            codes += static_cast<char>(key == '^' ? scan::UP : scan::DOWN);
        } else {
            codes += key;
        }
    }
    return codes;
}

Misses expected_misses(char method, Setting s)
{
    return misses(texels_of(reference_positions(method, s.scale, s.angle)), exact_view(s.scale, s.angle).texels);
}

namespace {

// Drops the spaces that group thousands: "1 234" gives 1234.
int number(const std::string &digits) { return std::stoi(std::regex_replace(digits, std::regex(" "), "")); }

} // namespace

std::optional<CountSaid> count_in_title(const std::string &title)
{
    // Group 1 is the count and group 3 whatever follows "texel"; the percentage must be there but
    // its value is not checked.
    static const std::regex count("; ([0-9 ]+) of 40 000 pixels \\((< )?[0-9.]+ %\\) off the exact texel(.*)$");
    std::smatch m;
    if (!std::regex_search(title, m, count))
        return std::nullopt;
    CountSaid said;
    said.off = number(m[1]);
    std::string rest = m[3];
    const std::string filter = ", before the filter";
    // The suffix comes off first, so that the patterns below can match the whole remainder.
    said.before_filter = rest.ends_with(filter);
    if (said.before_filter)
        rest.resize(rest.size() - filter.size());
    static const std::regex away(", at most ([0-9 ]+) texels? away");
    static const std::regex both(": [0-9 ]+ at most ([0-9 ]+) texels? away, ([0-9 ]+) across the picture's edge");
    if (rest == ", all across the picture's edge") {
        said.across = said.off;
    } else if (std::regex_match(rest, m, away)) {
        said.farthest = number(m[1]);
    } else if (std::regex_match(rest, m, both)) {
        // From ": 1 200 at most 3 texels away, 34 across the picture's edge" this takes 3 and 34;
        // the 1 200 is not captured.
        said.farthest = number(m[1]);
        said.across = number(m[2]);
    } else if (!rest.empty()) {
        // Unknown wording counts as no count, rather than passing for zero distances. An empty
        // remainder is accepted and leaves across and farthest at 0.
        return std::nullopt;
    }
    return said;
}

// An empty result means agreement; before_filter takes no part.
std::string count_differs(const CountSaid &said, const Misses &m)
{
    if (said.off == m.off && said.across == m.across && said.farthest == m.farthest)
        return "";
    return "said " + std::to_string(said.off) + " off, " + std::to_string(said.across) + " across, at most " +
           std::to_string(said.farthest) + " away; the exact geometry gives " + std::to_string(m.off) + ", " +
           std::to_string(m.across) + ", " + std::to_string(m.farthest);
}

std::array<uint8_t, 3> tinted_colour(std::array<uint8_t, 3> rgb, int mark)
{
    if (mark == 0)
        return rgb;
    const std::array<int, 3> tint = mark == 1 ? std::array{255, 0, 255} : std::array{0, 255, 255};
    // Halves round up: 100 becomes 178 towards 255 and 50 towards 0. The sum is an int, so it
    // cannot overflow a byte.
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint8_t>((rgb[i] + tint[i] + 1) / 2);
    return rgb;
}
