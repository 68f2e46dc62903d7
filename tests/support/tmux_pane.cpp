/*
 * Drives one pane by running the tmux client once per request against a socket of its own, so the
 * state lives in the tmux server and the object holds little but the socket's path. The
 * constructor starts a detached session, and the other methods build an argument list for tmux(),
 * which throws when the client fails. wait_exit has no link to the command itself: it polls the
 * screen text for the marker that the wrapping shell prints.
 */
#include "tmux_pane.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "run_program.h"
#include "temp_files.h"

namespace {

int pane_count = 0;

} // namespace

TmuxPane::TmuxPane(const std::vector<std::string> &argv, int cols, int rows)
    : socket_(temp_path("tmux-" + std::to_string(++pane_count)))
{
    const std::string config = socket_ + ".conf";
    std::ofstream(config) << "set -g status off\n";
    // The word sh after the script becomes $0 and argv becomes "$@", so the command's arguments
    // need no quoting.
    std::vector<std::string> args{
        "-f",          config,
        "new-session", "-d",
        "-x",          std::to_string(cols),
        "-y",          std::to_string(rows),
        "--",          "sh",
        "-c",          std::string("\"$@\"; s=$?; echo; echo ") + TMUX_ENDED + "$s; exec sleep 3600",
        "sh"};
    args.insert(args.end(), argv.begin(), argv.end());
    tmux(args);
}

TmuxPane::~TmuxPane()
{
    // tmux() throws when the server is already gone, and an exception must not leave a destructor.
    try {
        tmux({"kill-server"});
    } catch (const std::exception &) {
    }
}

std::string TmuxPane::tmux(const std::vector<std::string> &args) const
{
    std::vector<std::string> command{"tmux", "-S", socket_};
    command.insert(command.end(), args.begin(), args.end());
    const RunResult r = run_command(command, "", {}, 30);
    if (r.status != 0)
        throw std::runtime_error("tmux " + args.front() + " failed: " + r.err);
    return r.out;
}

void TmuxPane::send_keys(const std::vector<std::string> &keys)
{
    std::vector<std::string> args{"send-keys"};
    args.insert(args.end(), keys.begin(), keys.end());
    tmux(args);
}

void TmuxPane::resize(int cols, int rows)
{
    tmux({"resize-window", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

std::string TmuxPane::capture() const
{
    // -N keeps the trailing spaces, which may be coloured.
    const std::string lines = tmux({"capture-pane", "-p", "-e", "-N"});
    // Trailing newlines are cut so that replaying the screen does not scroll it: "a\nb\n\n"
    // becomes "a\r\nb". With nothing but newlines, npos + 1 wraps to 0 and the result is empty.
    std::string screen;
    for (char c : lines.substr(0, lines.find_last_not_of('\n') + 1)) {
        if (c == '\n')
            screen += '\r';
        screen += c;
    }
    return screen;
}

std::string TmuxPane::query(const std::string &format) const
{
    const std::string out = tmux({"display-message", "-p", format});
    return out.substr(0, out.find('\n'));
}

std::string TmuxPane::text() const { return tmux({"capture-pane", "-p"}); }

std::string TmuxPane::text_with_history() const { return tmux({"capture-pane", "-p", "-J", "-S", "-"}); }

int TmuxPane::wait_exit(int seconds) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const std::string screen = text();
        const size_t ended = screen.rfind(TMUX_ENDED);
        // sizeof counts the closing NUL, so 7 - 1 skips the six characters of the marker and
        // "ENDED 3" gives 3.
        if (ended != std::string::npos)
            return std::atoi(screen.c_str() + ended + sizeof TMUX_ENDED - 1);
        if (std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
