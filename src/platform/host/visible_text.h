// Names and values from outside (a file's name, a setting's value) in the
// program's messages, so that what a terminal would act on is shown and not
// obeyed, as ls and git show it: ESC as \e, the other control characters
// as \n, \t, ... or \xHH, as are C1 controls and bytes that are no UTF-8.
// Printable text, UTF-8 included, stays byte for byte.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

std::string visible(std::string_view text);

// A setting's value echoed in a note: visible, and its first
// MAX_ECHOED_VALUE bytes only (whole characters), "..." after them.
constexpr size_t MAX_ECHOED_VALUE = 64;
std::string visible_value(std::string_view value);
