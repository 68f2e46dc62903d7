// Notes about the display: which one runs, and why not the one asked for.
// Each goes to standard error once. Where standard error is the terminal
// that the PC's text-mode sets clear, the notes of the power-on wait until
// the program first waits for a key in text mode (its start prompt, where
// the user reads) or ends, so that no clear wipes them before they are
// read and the terminal's scrollback holds each once.
#pragma once
#include <string>

// Prints "quilven: text", or holds it until show_display_notes.
void display_note(const std::string &text);

// The notes held so far; from now on each prints at once.
void show_display_notes();
