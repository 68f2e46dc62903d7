// The title of the window the PC runs in, as a DOS program under a windowed
// host can set it: a short line saying what the program is doing, which a
// display shows where it can (the window's title bar, while graphics mode is
// on). The screen itself is not touched.
#pragma once

void set_title(const char *text);
