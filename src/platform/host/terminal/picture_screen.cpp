#include "platform/host/terminal/picture_screen.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/host/process_edges.h"

namespace {

// Shared with the display's thread and with signal handlers, hence
// lock-free atomics only.
char enter_bytes[256], leave_bytes[256];
std::atomic<bool> held{false};          // the process edges put it back
std::atomic<bool> picture_armed{false}; // the program has the picture's screen
std::atomic<bool> picture_shown{false}; // and the terminal shows it now
std::atomic<bool> writing{false};       // a frame is being written
std::atomic<bool> screen_changed{false};

constexpr long WRITER_WAIT_MS = 500; // how long leaving waits for a frame being written

bool write_all(const char *bytes, size_t n) // async-signal-safe
{
    while (n > 0) {
        const ssize_t done = ::write(STDOUT_FILENO, bytes, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        bytes += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// Puts the main screen back. Async-signal-safe: a frame being written is
// let finish first (for a while), so its escape sequences stay whole.
void hide_picture()
{
    if (!picture_shown.exchange(false))
        return;
    const timespec tick{0, 1000 * 1000};
    for (long waited = 0; writing.load() && waited < WRITER_WAIT_MS; ++waited)
        nanosleep(&tick, nullptr);
    write_all(leave_bytes, std::strlen(leave_bytes));
}

void show_picture() // async-signal-safe
{
    if (picture_armed.load() && !picture_shown.exchange(true)) {
        write_all(enter_bytes, std::strlen(enter_bytes));
        screen_changed.store(true);
    }
}

// After a stop: the picture again, but only in the foreground (in the
// background the shell has the terminal).
void show_picture_again() // async-signal-safe
{
    if (tcgetpgrp(STDOUT_FILENO) == getpgrp())
        show_picture();
}

void on_resize(int) { screen_changed.store(true); }

} // namespace

void enter_picture_screen(const char *enter, const char *leave)
{
    if (picture_armed.load())
        return;
    std::strncpy(enter_bytes, enter, sizeof enter_bytes - 1);
    std::strncpy(leave_bytes, leave, sizeof leave_bytes - 1);
    if (!held.exchange(true)) {
        hold_terminal({hide_picture, show_picture_again});
        struct sigaction action {};
        action.sa_handler = on_resize;
        action.sa_flags = SA_RESTART;
        sigaction(SIGWINCH, &action, nullptr);
    }
    picture_armed.store(true);
    show_picture();
}

void leave_picture_screen()
{
    if (picture_armed.exchange(false))
        hide_picture();
}

bool write_picture(const char *bytes, size_t n)
{
    writing.store(true);
    bool written = false;
    if (picture_shown.load())
        written = write_all(bytes, n);
    writing.store(false);
    return written;
}

bool take_screen_change() { return screen_changed.exchange(false); }
