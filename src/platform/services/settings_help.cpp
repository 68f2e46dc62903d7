/*
 * Joins the key table's rows, split by their display flag into two sections, with a note on input
 * and the environment's own help.
 */
#include "platform/services/settings_help.h"

#include <string>

#include "platform/host/key_table.h"
#include "platform/host/settings.h"

namespace {

// The table's rows of the program's keys, or of the displays'.
std::string key_lines(bool display)
{
    std::string lines;
    for (const KeyRow &row : key_rows())
        if (row.display == display)
            lines += key_line(row) + "\n";
    return lines;
}

} // namespace

const char *settings_help()
{
    // Built on the first call only; being static, it keeps the returned pointer valid for later
    // callers.
    static const std::string help =
        "Keys:\n" + key_lines(false) + "\nKeys of the displays:\n" + key_lines(true) +
        "Keys come from the window or the terminal. When standard input is a pipe or a\n"
        "file, each byte is one PC key code; after its end, with no window open, every\n"
        "key is ESC.\n\n" +
        environment_help();
    return help.c_str();
}
