// Notes about the display: which one runs, and why not the one asked for.
// Each goes to standard error at once and again after every clear of the
// terminal's screen, so the help screen and the closing text never hide it.
#pragma once
#include <string>

// Prints "quilven: text" and keeps it.
void display_note(const std::string &text);

// The notes again, after a text-mode clear; only where standard error is a
// terminal, so a redirected standard error holds each note once.
void show_display_notes();
