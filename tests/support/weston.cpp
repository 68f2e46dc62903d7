/*
 * Runs weston as a child process on an X display that is already up, with a fresh temporary folder
 * for its socket and its log. The constructor spawns it, then polls with weston-info, using the
 * same client_env() that tests give their own clients, until the wanted interfaces show, the child
 * exits or time runs out. pid_ and runtime_dir_ tell stop() what is left to end and to delete. The
 * X server has to keep running for as long as the compositor is used.
 */
#include "weston.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "run_program.h"

extern char **environ;

namespace {

[[noreturn]] void fail(const std::string &what) { throw std::runtime_error("Weston: " + what); }

std::string last_lines(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // At most the last 1500 bytes, enough for an error message; a log that cannot be read gives an
    // empty text.
    return all.substr(all.size() > 1500 ? all.size() - 1500 : 0);
}

} // namespace

Weston::Weston(const XServer &x, int width, int height)
{
    // mkdtemp writes the chosen name over the X's in place, hence a string that can be changed.
    std::string folder = (std::filesystem::temp_directory_path() / "quilven-weston-XXXXXX").string();
    if (!mkdtemp(folder.data())) // mode 0700, as a runtime folder must be
        fail(std::string("mkdtemp: ") + std::strerror(errno));
    runtime_dir_ = folder;
    const std::string log = runtime_dir_ + "/weston.log";
    // No configuration of the user's, and no idle screen lock during a test.
    const std::vector<std::string> argv{"weston",
                                        "--backend=x11-backend.so",
                                        "--no-config",
                                        "--idle-time=0",
                                        "--socket=" + socket_,
                                        "--width=" + std::to_string(width),
                                        "--height=" + std::to_string(height)};
    // The inherited values are left out below, so that no variable appears twice and no WAYLAND_
    // setting points to another compositor.
    std::vector<std::string> env{"DISPLAY=" + x.display(), "XDG_RUNTIME_DIR=" + runtime_dir_};
    for (char **e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("DISPLAY=") && !std::string_view(*e).starts_with("WAYLAND_") &&
            !std::string_view(*e).starts_with("XDG_RUNTIME_DIR="))
            env.emplace_back(*e);
    // These pointers lead into argv and env, so neither vector may change before posix_spawnp has
    // returned.
    std::vector<char *> c_argv, c_env;
    for (const std::string &a : argv)
        c_argv.push_back(const_cast<char *>(a.c_str()));
    for (std::string &e : env)
        c_env.push_back(e.data());
    c_argv.push_back(nullptr);
    c_env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Descriptor 1 must already be the log here, as the actions run in the order they were added;
    // stderr then joins it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int error = posix_spawnp(&pid_, "weston", &actions, nullptr, c_argv.data(), c_env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = -1;
        // A constructor that throws gets no destructor call, so the folder has to go here.
        std::filesystem::remove_all(runtime_dir_);
        fail(error == ENOENT ? "weston is not installed (Debian's package weston)"
                             : std::string("cannot start weston: ") + std::strerror(error));
    }
    // Ready once a client finds a seat and the shell's windows (xdg_wm_base).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its number may be given to another process and must
            // not be signalled later.
            pid_ = -1;
            const std::string why = last_lines(log);
            std::filesystem::remove_all(runtime_dir_);
            fail("weston ended at its start (status " + std::to_string(status) + "): " + why);
        }
        const RunResult info = run_command({"weston-info"}, "", client_env(), 30);
        if (info.out.find("'wl_seat'") != std::string::npos &&
            info.out.find("'xdg_wm_base'") != std::string::npos)
            return;
        if (std::chrono::steady_clock::now() > deadline) {
            // Read before stop(), which deletes the folder with the log in it.
            const std::string why = last_lines(log);
            stop();
            fail("weston offered no seat and shell within 60 s: " + why);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

Weston::~Weston() { stop(); }

std::vector<std::string> Weston::client_env() const
{
    return {"DISPLAY", "WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_dir_};
}

void Weston::freeze() const { ::kill(pid_, SIGSTOP); }

void Weston::thaw() const { ::kill(pid_, SIGCONT); }

void Weston::stop()
{
    // Resetting both members makes a second call do nothing, as when a test calls stop() and the
    // destructor follows. The folder goes after the wait, when weston no longer writes to it.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::kill(pid_, SIGCONT); // a frozen compositor takes it only once it runs
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (!runtime_dir_.empty()) {
        std::filesystem::remove_all(runtime_dir_);
        runtime_dir_.clear();
    }
}
