// What the recordings say ("quilven: ..." on standard error): at once, but
// held while the terminal display has the terminal's screen for its
// picture (the text would land on the picture, and go with the alternate
// screen), and while graphics end (the text mode's clear would wipe it),
// and said as soon as neither holds.
#pragma once
#include <string>

void recording_note(const std::string &text);

enum class NotesHeld { PICTURE_SCREEN, GRAPHICS_ENDING };
void hold_recording_notes(NotesHeld why, bool held);
