#include "platform/host/window/window_fullscreen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

int ignore_error(Display *, XErrorEvent *) { return 0; }

// The window the root's _NET_SUPPORTING_WM_CHECK names, if it names one.
Window wm_check_window(Display *display, Window of, Atom check)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1)
        named = *reinterpret_cast<Window *>(data);
    if (data)
        XFree(data);
    return named;
}

// A window manager that follows the desktop conventions names a window of
// its own on the root, which names itself again; a manager that has ended
// leaves the first behind, pointing at nothing.
bool window_manager_runs(SDL_Window *window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true; // Wayland and the rest: the compositor is the manager
    Display *display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    const Window named = wm_check_window(display, DefaultRootWindow(display), check);
    if (named == None)
        return false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignore_error); // a vanished window is no error here
    const bool alive = wm_check_window(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return alive;
}

} // namespace

WindowFullscreen::WindowFullscreen(SDL_Window *window)
    : window_(window), managed_(window_manager_runs(window))
{
}

bool WindowFullscreen::on() const
{
    return covering_ ||
           (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowFullscreen::toggle()
{
    if (managed_) {
        SDL_SetWindowFullscreen(window_, on() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (covering_) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, saved_.w, saved_.h);
        SDL_SetWindowPosition(window_, saved_.x, saved_.y);
        covering_ = false;
        return;
    }
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0)
        return;
    SDL_GetWindowPosition(window_, &saved_.x, &saved_.y);
    SDL_GetWindowSize(window_, &saved_.w, &saved_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    covering_ = true;
}
