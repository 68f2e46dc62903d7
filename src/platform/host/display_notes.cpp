/*
 * Prints notes to standard error and keeps them in order for the rest of the run, so that they can
 * be repeated.
 */
#include "platform/host/display_notes.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<std::string> &notes()
{
    // Built on first use, so a note may come at any time.
    static std::vector<std::string> kept;
    return kept;
}

} // namespace

void display_note(const std::string &text)
{
    notes().push_back("quilven: " + text + "\n");
    std::fputs(notes().back().c_str(), stderr);
}

void show_display_notes()
{
    if (!isatty(STDERR_FILENO))
        return;
    for (const std::string &note : notes())
        std::fputs(note.c_str(), stderr);
}
