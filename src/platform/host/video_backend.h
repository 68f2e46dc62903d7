// Where the emulated VGA's picture goes: a display that runs beside the PC
// from power-on to power-off, taking the screen from the scanout on its own
// thread, or nowhere (headless). Nothing in the program's thread waits for it.
#pragma once
#include <memory>
#include <string>

#include "platform/host/scanout.h"
#include "platform/host/settings.h"
#include "platform/host/stdin/stdin_keys.h"

class VideoBackend {
public:
    virtual ~VideoBackend() = default; // shows the last screen published, then closes
    // Whether keys can come from the display (a window), so that the end of
    // standard input is not the end of the keys.
    virtual bool has_keyboard() const = 0;
    // Whether nothing shows the picture (headless), so that nothing takes
    // it from the scanout either.
    virtual bool headless() const { return false; }
    // A display without a thread of its own (a page, whose program runs on
    // the page's thread) takes its turn here, at each frame's end (PC::frame_end), and may
    // wait up to timeout_ms for keys; true when it did the waiting.
    virtual bool turn(int timeout_ms)
    {
        (void)timeout_ms;
        return false;
    }
    // The program's thread polls a register in a loop (the retrace): a
    // display on that thread takes its turn now, however recent the last.
    virtual void spin() {}
    // The program's thread is about to leave graphics mode and print text. A
    // display that shares the terminal with that text shows the last picture
    // and hands the terminal back first.
    virtual void leave_graphics() {}
};

// Why a backend cannot run here, and what the user can do about it.
struct Unavailable {
    std::string reason; // "no display (...)"
    std::string remedy; // "set DISPLAY for a window"
    // Nothing of the kind is here at all (standard output is no terminal), as
    // against one that is there but cannot serve: a fall-back past it need
    // not name it.
    bool absent = false;
};

// The backend the settings ask for. Where that cannot run here, the next
// one that can (the terminal where standard output is one that takes escape
// sequences, else headless),
// with a display note that says why. keys is standard input's keyboard
// (none in a page, which is its own).
std::unique_ptr<VideoBackend> make_video_backend(const Settings &settings, Scanout &screen, StdinKeys *keys);

std::unique_ptr<VideoBackend> make_headless_backend();

// An SDL2 window, or nothing, with why_not set, when there is no display or
// SDL cannot start.
std::unique_ptr<VideoBackend> make_window_backend(const Settings &settings, Scanout &screen,
                                                  Unavailable &why_not);

// The picture in the terminal on standard output, or nothing, with why_not
// set, when standard output is no terminal or one without escape sequences
// (Settings::terminal_escapes). May ask the terminal what it shows, through
// keys.
std::unique_ptr<VideoBackend> make_terminal_backend(const Settings &settings, Scanout &screen,
                                                    StdinKeys &keys, Unavailable &why_not);
