// A lost X display is an event the window lives through, not the end of the
// process: the server going away (a forwarded connection dropped, Xvfb
// killed) or the window destroyed by another client. Xlib's own handlers
// exit on the window's thread, which would run the process's destructors
// there; these record why instead, Xlib's calls return at once from then
// on, and the window's thread ends the PC as the close button does.
#pragma once
#include <string>

struct SDL_Window;

// Before SDL starts (SDL passes on to the error handler found then).
void catch_x_errors();
// Once the window is open: the I/O error of its display, where it is on X.
void catch_x_display_loss(SDL_Window *window);
// Why the display was lost, or empty while it is there. The window's thread.
const std::string &x_display_lost();
