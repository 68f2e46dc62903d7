/*
 * Queues each line under one lock and prints the queue to stderr, in order, once both hold flags
 * are clear; adding a line and changing a flag both end in that same check.
 */
#include "platform/host/record/recording_notes.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace {

struct Notes {
    std::mutex lock;
    std::vector<std::string> held;
    bool picture_screen = false, graphics_ending = false;
};

// Never destroyed: recordings written at power-off still speak.
Notes &notes()
{
    static Notes *const kept = new Notes;
    return *kept;
}

// With the lock held.
void say_if_free(Notes &n)
{
    // Either flag alone keeps the lines: clearing one while the other is set prints nothing.
    if (n.picture_screen || n.graphics_ending)
        return;
    for (const std::string &line : n.held)
        std::fputs(line.c_str(), stderr);
    n.held.clear();
}

} // namespace

void recording_note(const std::string &text)
{
    Notes &n = notes();
    std::lock_guard guard(n.lock);
    n.held.push_back("quilven: " + text + "\n");
    say_if_free(n);
}

void hold_recording_notes(NotesHeld why, bool held)
{
    Notes &n = notes();
    std::lock_guard guard(n.lock);
    (why == NotesHeld::PICTURE_SCREEN ? n.picture_screen : n.graphics_ending) = held;
    say_if_free(n);
}
