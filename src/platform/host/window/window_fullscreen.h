// Alt+Enter and QUILVEN_FULLSCREEN. Desktop fullscreen is a window manager's
// to give: SDL asks it, and where no window manager runs (a bare X server,
// a kiosk) nobody answers and the window stays as it was. There the window
// covers the screen itself, borderless at the screen's origin, and goes
// back to its place and size after.
#pragma once
#include <SDL.h>

class WindowFullscreen {
public:
    explicit WindowFullscreen(SDL_Window *window);
    bool on() const;
    void toggle();

private:
    SDL_Window *window_;
    const bool managed_;    // a window manager gives fullscreen
    bool covering_ = false; // the window covers the screen itself
    SDL_Rect saved_{};      // where it was before
};
