// Where the emulated VGA's picture goes. The backend reads the card's frame
// buffer, DAC and pixel mask itself; the PC tells it when graphics mode
// starts and ends, and gives it a turn from every keyboard poll, in which it
// may present the picture and hand key events to the keyboard queue.
#pragma once
#include <memory>

#include "platform/host/settings.h"

class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual void enter_graphics() = 0;
    virtual void leave_graphics() = 0;
    // timeout_ms is how long the caller is prepared to wait for input.
    virtual void poll(int timeout_ms) = 0;
};

// The backend the settings ask for, or the headless one with a note on
// stderr when that cannot run here.
std::unique_ptr<VideoBackend> make_video_backend(const Settings &settings);

std::unique_ptr<VideoBackend> make_headless_backend();

// An SDL2 window, or nothing, with a one-line note on stderr, when there is
// no display or SDL cannot start.
std::unique_ptr<VideoBackend> make_window_backend(const Settings &settings);
