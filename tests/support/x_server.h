// An X server of a test's own (Xvfb on a display number it picks itself, so
// suites can run side by side) and the X tools that look at it and drive it:
// xdotool for windows and key events, ImageMagick's import for what the
// screen shows, xprop and evilwm when a window manager is wanted, and a
// connection of its own (libX11) for the close button and for watching a
// window's picture change.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};

// What an X client of the test's own saw of a part of a window, reading it
// back again and again as fast as the server answers.
struct PictureChanges {
    int samples = 0;
    int changes = 0; // samples that differ from the one before
    double seconds = 0;

    double per_second() const { return seconds > 0 ? changes / seconds : 0; }
};

struct ScreenCapture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // width * height pixels of red, green, blue, top row first
    std::chrono::steady_clock::time_point taken{}; // when the server answered

    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

class XServer {
public:
    // Starts Xvfb with one screen of width x height at 24 bits and waits until
    // it takes clients, and a window manager on it if asked (fullscreen is
    // the window manager's to give); throws std::runtime_error when it cannot.
    XServer(int width, int height, bool window_manager = false);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    const std::string &display() const { return display_; } // ":N"

    // Waits (up to timeout_s) for a visible window whose title is name, alone
    // or followed by a space and more, and returns its id; throws when none
    // appears.
    std::string wait_for_window(const std::string &name, int timeout_s = 120) const;
    WindowGeometry geometry(const std::string &window) const;
    std::string name(const std::string &window) const; // its title
    // Waits (up to timeout_s) until the window's title starts with prefix and
    // returns it; throws when it does not.
    std::string wait_for_title(const std::string &window, const std::string &prefix,
                               int timeout_s = 120) const;
    // Key events through xdotool, sent to the window: "y", "Escape", "alt+Return".
    void key(const std::string &window, const std::string &keys) const;
    void move_pointer(int x, int y) const; // where the screen's pointer rests
    // What the window manager's close button sends: WM_DELETE_WINDOW.
    void close_window(const std::string &window) const;
    // The window's client cut off by the server (xdotool windowkill).
    void kill_client(const std::string &window) const;
    ScreenCapture capture() const; // the whole screen
    // count pictures of part (in the window's own coordinates), each read
    // back `apart` after the one before was answered (a machine that stalls
    // the reader makes a gap, never a burst), each stamped with its answer's
    // time; converted once the last is in.
    std::vector<ScreenCapture> captures(const std::string &window, const WindowGeometry &part, int count,
                                        std::chrono::milliseconds apart) const;
    // Watches part (in the window's own coordinates) for seconds, reading
    // it 500 times a second.
    PictureChanges watch(const std::string &window, const WindowGeometry &part, double seconds) const;

    void stop(); // the server (and its window manager) gone; the destructor's
    // The server stopped (SIGSTOP): its clients' requests wait unanswered,
    // as they do for a server that hangs, until it is continued (SIGCONT).
    void freeze() const;
    void thaw() const;

private:
    std::string run(const std::vector<std::string> &argv, int timeout_s = 60) const;

    int pid_ = -1;
    int wm_pid_ = -1;
    std::string display_;
};
