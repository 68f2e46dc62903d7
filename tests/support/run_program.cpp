/*
 * Starts a child with its input in a memory file and its two outputs on pipes, drains both pipes
 * in one poll loop, and reaps the child afterwards. Serving both pipes together keeps the child
 * from blocking on a full one while the other is being read. The loop ends when both pipes are
 * closed, not when the child exits. The first time the deadline passes, the process group is
 * killed; the second time, the loop gives up on the pipes.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long the output pipes may stay open once the group has been killed.
constexpr auto KILL_GRACE = std::chrono::seconds(5);

// The error number is passed in because posix_spawnp returns it without setting errno, and a close
// made before reporting could overwrite errno.
[[noreturn]] void fail(const std::string &what, int error)
{
    throw std::runtime_error("run_command: " + what + ": " + std::strerror(error));
}

// Owns one descriptor, -1 meaning none. It cannot be copied, as two owners would close the same
// number twice; reset may be called repeatedly.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

struct Pipe {
    Fd read, write;
    Pipe()
    {
        int fds[2];
        // Close-on-exec keeps these ends out of the child, which gets only the copies made by
        // dup2; those do not carry the flag.
        if (pipe2(fds, O_CLOEXEC) != 0)
            fail("pipe", errno);
        read.fd = fds[0];
        write.fd = fds[1];
    }
};

// Without '=' find gives npos, and the whole entry is the name.
std::string variable_name(const std::string &entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> environment_with(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    // Entries apply in order, so a later one replaces an earlier one of the same name; run_program
    // relies on this for its default.
    for (const std::string &entry : extra) {
        const std::string name = variable_name(entry);
        std::erase_if(env, [&](const std::string &e) { return variable_name(e) == name; });
        if (entry.find('=') != std::string::npos)
            env.push_back(entry);
    }
    return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged while the result
// is used. The closing null is the end mark exec expects.
std::vector<char *> c_strings(std::vector<std::string> &strings)
{
    std::vector<char *> out;
    for (std::string &s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A file in memory holding the bytes, positioned at its start.
int stdin_file(const std::string &bytes)
{
    const int fd = memfd_create("stdin", MFD_CLOEXEC);
    if (fd < 0)
        fail("memfd_create", errno);
    // A write may take only part of the bytes, so it goes on from where the last one stopped.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            fail("write stdin", error);
        }
        done += static_cast<size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

pid_t spawn(std::vector<std::string> argv, std::vector<std::string> env, int in, int out, int err)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // An empty mask and default actions keep the child from inheriting signals that the test
    // process blocks or ignores.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Group 0 means a new group numbered like the child's pid, which is what lets run_command kill
    // it through -pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const std::vector<char *> c_argv = c_strings(argv), c_env = c_strings(env);
    const int error = posix_spawnp(&pid, c_argv[0], &actions, &attr, c_argv.data(), c_env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        fail("cannot start " + argv[0], error);
    return pid;
}

} // namespace

RunResult run_command(const std::vector<std::string> &argv, const std::string &stdin_bytes,
                      const std::vector<std::string> &env_extra, int timeout_s)
{
    if (argv.empty())
        throw std::invalid_argument("run_command: no program");
    Fd in(stdin_file(stdin_bytes));
    Pipe out, err;
    const pid_t pid = spawn(argv, environment_with(env_extra), in.fd, out.write.fd, err.write.fd);
    // The write ends must be closed on this side, or the reads would never see end of file and
    // each run would last until the time limit.
    in.reset();
    out.write.reset();
    err.write.reset();

    RunResult result;
    auto deadline = Clock::now() + std::chrono::seconds(timeout_s);
    Fd *sources[2] = {&out.read, &err.read};
    std::string *sinks[2] = {&result.out, &result.err};
    while (out.read.fd >= 0 || err.read.fd >= 0) {
        pollfd fds[2];
        // poll skips a negative descriptor and reports no events for it, so a pipe already closed
        // can keep its slot.
        for (int i = 0; i < 2; ++i)
            fds[i] = {sources[i]->fd, POLLIN, 0};
        // Rounded up, because 0.3 ms cut to 0 would count as a timeout before the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int ready = ::poll(fds, 2, static_cast<int>(left > 0 ? left : 0));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            if (result.timed_out)
                break; // something outside the group still holds the pipes
            ::kill(-pid, SIGKILL);
            // Makes the next expiry leave the loop; until then, output still in the pipes is
            // collected.
            result.timed_out = true;
            deadline = Clock::now() + KILL_GRACE;
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, also a hang-up without data, which is how the end of a
            // pipe is noticed.
            if (fds[i].revents == 0)
                continue;
            char buffer[65536];
            // Zero bytes or a real error closes this source; an interrupted read is left for the
            // next round.
            const ssize_t n = ::read(sources[i]->fd, buffer, sizeof buffer);
            if (n > 0)
                sinks[i]->append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                sources[i]->reset();
        }
    }

    int status = 0;
    // Reaped only now, so the pid could not pass to another process while the loop might still
    // signal its group.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit code of 3 gives 3, death by SIGKILL gives -9.
    result.status = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    return result;
}

RunResult run_program(const std::vector<std::string> &args, const std::string &stdin_bytes,
                      const std::vector<std::string> &env_extra, int timeout_s)
{
    std::vector<std::string> argv{QUILVEN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    // Placed first so that a QUILVEN_VIDEO entry from the caller wins.
    std::vector<std::string> env{"QUILVEN_VIDEO=none"};
    env.insert(env.end(), env_extra.begin(), env_extra.end());
    return run_command(argv, stdin_bytes, env, timeout_s);
}
