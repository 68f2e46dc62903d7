#include "platform/host/window/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <wayland-client.h>

namespace {

// Set by the handlers, which Xlib calls on the window's thread, the only one
// that talks to the display.
std::string lost;
wl_display *wayland = nullptr; // where the window is on Wayland

int on_error(Display *display, XErrorEvent *error)
{
    if (lost.empty()) {
        char text[160] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        lost = std::string("X error: ") + text;
    }
    return 0;
}

int quiet_io_error(Display *) { return 0; } // the window says it (video_window.cpp)

// Where Xlib's own would exit. Xlib has locked the display for the exit,
// which would leave it locked to the end of the process, where the GL
// library's own clean-up waits for it.
void on_io_error_exit(Display *display, void *)
{
    if (lost.empty())
        lost = "the connection to the X server is broken";
    XUnlockDisplay(display);
}

} // namespace

void catch_x_errors()
{
    XSetErrorHandler(on_error);
}

void catch_display_loss(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return;
    if (info.subsystem == SDL_SYSWM_X11) {
        XSetIOErrorHandler(quiet_io_error);
        XSetIOErrorExitHandler(info.info.x11.display, on_io_error_exit, nullptr);
    } else if (info.subsystem == SDL_SYSWM_WAYLAND) {
        wayland = info.info.wl.display;
    }
}

const std::string &display_lost()
{
    // libwayland keeps the error that broke the connection (the
    // compositor's end closed: EPIPE) once SDL's event pump has met it.
    if (lost.empty() && wayland && wl_display_get_error(wayland) != 0)
        lost = "the connection to the Wayland compositor is broken";
    return lost;
}
