// The picture's screen on the terminal on standard output: the alternate
// screen with the cursor hidden, which a terminal display draws on from its
// own thread. The main screen, with the text printed before, and the cursor
// come back as they were whenever the program ends or stops
// (platform/host/process_edges.h); after a stop the picture's screen is
// taken again when the program goes on in the foreground.
#pragma once
#include <cstddef>

// Writes enter to standard output and arms leave (at most 255 bytes, kept),
// which puts the main screen back: from leave_picture_screen(), or on the
// way out.
void enter_picture_screen(const char *enter, const char *leave);
void leave_picture_screen();

// One frame's bytes on the picture's screen, written whole. Refused (false)
// while the screen is being left, for good or while stopped, so that no
// frame is cut into by the sequence that leaves it; false too when the
// terminal has gone.
bool write_picture(const char *bytes, size_t n);

// Whether the terminal was resized (SIGWINCH), or came back from a stop
// with its screen as the shell left it, since the last call.
bool take_screen_change();
