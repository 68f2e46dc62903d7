/*
 * Starts the program with posix_spawn, feeds it through a pipe and collects its output from two
 * files. The constructor sets up the descriptors, environment and arguments; type and signal act
 * on the running child, and wait polls until it ends. pid_ is the shared state: it is positive
 * while there is a child to reap and -1 afterwards, which keeps signal and the destructor from
 * touching a process id the system may have given to another process.
 */
#include "live_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace {

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> environment_with(const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    const auto name = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string &entry : extra) {
        // An entry replaces every variable of the same name, and one without '=' only removes it:
        // "LANG=C" sets LANG, "LANG" leaves it unset.
        std::erase_if(env, [&](const std::string &e) { return name(e) == name(entry); });
        if (entry.find('=') != std::string::npos)
            env.push_back(entry);
    }
    return env;
}

} // namespace

LiveProgram::LiveProgram(const std::vector<std::string> &args, const std::vector<std::string> &env_extra,
                         const std::string &folder, Stdin input)
    : out_path_(folder + "/stdout.txt"), err_path_(folder + "/stderr.txt")
{
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the child, except for the copy that dup2 puts on
    // descriptor 0.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("LiveProgram: pipe: ") + std::strerror(errno));
    stdin_ = fds[1];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == Stdin::PIPE)
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    else if (input == Stdin::DEV_NULL)
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    else
        posix_spawn_file_actions_addclose(&actions, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The folder change comes after the two opens, so a relative folder still resolves against
    // this process's own working directory.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    std::vector<std::string> argv{QUILVEN_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = environment_with(env_extra);
    // The pointers are taken once both vectors are complete, because growing a vector can move its
    // strings.
    std::vector<char *> c_argv, c_env;
    for (std::string &a : argv)
        c_argv.push_back(a.data());
    for (std::string &e : env)
        c_env.push_back(e.data());
    c_argv.push_back(nullptr);
    c_env.push_back(nullptr);
    const int error = posix_spawn(&pid_, c_argv[0], &actions, nullptr, c_argv.data(), c_env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (error != 0) {
        ::close(stdin_);
        throw std::runtime_error(std::string("LiveProgram: cannot start quilven: ") + std::strerror(error));
    }
}

LiveProgram::~LiveProgram()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(stdin_);
}

void LiveProgram::type(const std::string &keys)
{
    // A short write counts as a failure too, so keys delivered only in part do not go unnoticed.
    if (::write(stdin_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("LiveProgram: cannot write to the program's standard input");
}

void LiveProgram::signal(int sig)
{
    if (pid_ > 0)
        ::kill(pid_, sig);
}

int LiveProgram::wait(int timeout_s)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    int status = 0;
    while (pid_ > 0) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // An exit gives its status, 0 to 255; a death by signal gives the negative signal
            // number, so SIGKILL gives -9.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string LiveProgram::out() const { return read_file(out_path_); }
std::string LiveProgram::err() const { return read_file(err_path_); }
