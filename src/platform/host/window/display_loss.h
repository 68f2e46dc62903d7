// A lost display is an event the window lives through, not the end of the
// process: an X server going away (a forwarded connection dropped, Xvfb
// killed), the window destroyed by another client, or a Wayland compositor
// going away. Xlib's own handlers exit on the window's thread, which would
// run the process's destructors there; these record why instead, Xlib's
// calls return at once from then on, and the window's thread ends the PC as
// the close button does. On Wayland the connection's error says it: SDL
// goes on drawing into nothing and only posts a quit event, and a run
// started without a terminal would go on unseen.
#pragma once
#include <string>

struct SDL_Window;

// Before SDL starts (SDL passes on to the error handler found then).
void catch_x_errors();
// Once the window is open: the connection its display is reached by.
void catch_display_loss(SDL_Window *window);
// Why the display was lost, or empty while it is there. The window's thread.
const std::string &display_lost();
