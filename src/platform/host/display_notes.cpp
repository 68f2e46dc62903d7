/*
 * Keeps notes in order until the first show_display_notes, after which display_note writes
 * straight to standard error; both share one Notes.
 */
#include "platform/host/display_notes.h"

#include <cstdio>
#include <vector>

namespace {

struct Notes {
    std::vector<std::string> held;
    bool shown = false; // show_display_notes has been called
};

Notes &notes()
{
    // Built on the first call, so it is ready however early a note comes.
    static Notes kept;
    return kept;
}

} // namespace

void display_note(const std::string &text)
{
    const std::string line = "quilven: " + text + "\n";
    if (notes().shown)
        std::fputs(line.c_str(), stderr);
    else
        notes().held.push_back(line);
}

void show_display_notes()
{
    Notes &n = notes();
    n.shown = true;
    for (const std::string &note : n.held)
        std::fputs(note.c_str(), stderr);
    n.held.clear();
}
