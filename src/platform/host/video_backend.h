// Where the emulated VGA's picture goes: a display that runs beside the PC
// from power-on to power-off, taking the screen from the scanout on its own
// thread, or nowhere (headless). Nothing in the program's thread waits for it.
#pragma once
#include <memory>

#include "platform/host/scanout.h"
#include "platform/host/settings.h"

class VideoBackend {
public:
    virtual ~VideoBackend() = default; // shows the last screen published, then closes
    // Whether keys can come from the display (a window), so that the end of
    // standard input is not the end of the keys.
    virtual bool has_keyboard() const = 0;
    // A display without a thread of its own (a page, whose program runs on
    // the page's thread) takes its turn here, at each keyboard poll, and may
    // wait up to timeout_ms for keys; true when it did the waiting.
    virtual bool turn(int timeout_ms)
    {
        (void)timeout_ms;
        return false;
    }
};

// The backend the settings ask for, or the headless one with a note on
// stderr when that cannot run here.
std::unique_ptr<VideoBackend> make_video_backend(const Settings &settings, Scanout &screen);

std::unique_ptr<VideoBackend> make_headless_backend();

// An SDL2 window, or nothing, with a one-line note on stderr, when there is
// no display or SDL cannot start.
std::unique_ptr<VideoBackend> make_window_backend(const Settings &settings, Scanout &screen);
