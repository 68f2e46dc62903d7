// What the precision view should show, worked out by the tests: the setting
// a run draws with after keys typed one a frame from start-up, each
// method's distance from the exact geometry there (exact_geometry.h), the
// count as a display's title says it, and a tinted pixel's colour.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "exact_geometry.h"

// keys: letters as typed, '^' and 'v' for Up and Down. The view the loop
// draws the frames after the last key with, as standard input types them
// (one a frame; each frame turns the angle by the spin).
Setting setting_after(const std::string &keys);
// The same keys as PC key codes on standard input (an arrow is 0 and its
// scan code).
std::string piped(const std::string &keys);

// Method 'I', 'F' or 'M' at s: its reference texels against the exact ones.
Misses expected_misses(char method, Setting s);

// The count after a title's "; ", as the view words it: "N of 40 000 pixels
// (P %) off the exact texel", then how far away, the pixels across the
// edge, and whether before the filter; none when the title has no count.
struct CountSaid {
    int off = 0, across = 0, farthest = 0;
    bool before_filter = false;
};
std::optional<CountSaid> count_in_title(const std::string &title);
// Whether the count said is what m gives, and if not, why.
std::string count_differs(const CountSaid &said, const Misses &m);

// A pixel of 8-bit colour rgb under the mark (1 another texel: halfway to
// magenta; 2 across the edge: halfway to cyan; 0 none).
std::array<uint8_t, 3> tinted_colour(std::array<uint8_t, 3> rgb, int mark);
