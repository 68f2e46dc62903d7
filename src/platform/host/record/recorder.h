// The recordings of what the displays show, as animated GIFs: what the
// displays call (the window's thread, the terminal display's, the
// headless taker's). Each picture a display takes from the scanout in
// graphics mode goes into every recording running, with the time it was
// taken: exactly what the display shows, never resampled. Shift+F12 starts
// and ends a numbered recording (quilven-NNNN.gif); QUILVEN_RECORD records
// the whole run in graphics mode from the first frame the loop hands over.
// Graphics ending ends them all (host/recordings.h).
#pragma once
#include <chrono>
#include <string>

#include "platform/host/scanout.h"

// A screen a display has taken, shown from when on.
void record_shown(const ScreenCopy &copy, std::chrono::steady_clock::time_point when);

// Shift+F12: a numbered recording starts with shown, the picture on show
// (said on stderr where the screen is in text mode), or the one running
// ends at when.
void toggle_recording(const ScreenCopy &shown, std::chrono::steady_clock::time_point when);

// What a display's title or status line says while a recording runs:
// "recording (Shift+F12 ends it)", or nothing.
std::string recording_words();
