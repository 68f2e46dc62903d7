// A Wayland compositor of a test's own: weston with its X11 backend, its one
// output a window that covers the screen of an X server of the test's own
// (Xvfb), listening on a socket in a runtime folder of its own (mode 0700),
// so that suites run side by side. What its clients show is then on that X
// server's screen, for XServer::capture to read.
#pragma once
#include <string>
#include <vector>

#include "x_server.h"

class Weston {
public:
    // Starts weston on x, its output width x height (x's screen size), and
    // waits until it offers a seat and the desktop shell's windows; throws
    // std::runtime_error, saying why, when it cannot.
    Weston(const XServer &x, int width, int height);
    ~Weston();
    Weston(const Weston &) = delete;
    Weston &operator=(const Weston &) = delete;

    // For a client of this compositor alone, as run_command's and
    // LiveProgram's env_extra take it: WAYLAND_DISPLAY and XDG_RUNTIME_DIR
    // set, DISPLAY removed.
    std::vector<std::string> client_env() const;
    // Stopped (SIGSTOP): its clients' requests wait unanswered, until it is
    // continued (SIGCONT).
    void freeze() const;
    void thaw() const;
    void stop(); // the compositor gone (SIGTERM); the destructor's

private:
    int pid_ = -1;
    std::string runtime_dir_, socket_ = "wayland-quilven";
};
