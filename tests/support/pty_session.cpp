/*
 * Runs the program on a pseudo-terminal and plays both the user and the terminal emulator. The
 * constructor forks and execs it in one of three ways, and the other calls then work on the master
 * side. Everything read is appended to output by one routine, which also answers the program's
 * queries, so answers go out only while some call is reading. Waiting for the exit clears both
 * process ids, after which the destructor has nothing left to kill.
 */
#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "proc_stat.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error("PtySession: " + what + ": " + std::strerror(errno));
}

// In the child, up to exec: the environment, the dispositions, the program
// (through sh when something runs before it).
[[noreturn]] void exec_program(const PtyStart &start)
{
    // Defaults come first so that the entries of start.env can replace or remove them.
    setenv("QUILVEN_VIDEO", "none", 1);
    setenv("TERM", "xterm-256color", 1);
    for (const std::string &entry : start.env) {
        // Splits at the first '=', so a value may itself contain one.
        const size_t eq = entry.find('=');
        if (eq == std::string::npos)
            unsetenv(entry.c_str());
        else
            setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    // The signal mask survives fork and exec; without this, signals blocked in the test would stay
    // blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : start.ignored)
        signal(sig, SIG_IGN);
    std::vector<std::string> argv;
    // After the -c text, sh takes the binary as $0 and the rest as "$@". The exec keeps the
    // process id, so limits set before it still apply and the id the session holds stays right.
    if (!start.shell_before.empty())
        argv = {"/bin/sh", "-c", start.shell_before + "; exec \"$0\" \"$@\""};
    argv.push_back(QUILVEN_BINARY);
    if (start.args.empty())
        argv.push_back(SAMPLE);
    argv.insert(argv.end(), start.args.begin(), start.args.end());
    // These pointers reach into argv's strings, so argv must not change from here on.
    std::vector<char *> c_argv;
    for (std::string &a : argv)
        c_argv.push_back(a.data());
    c_argv.push_back(nullptr);
    execv(c_argv[0], c_argv.data());
    // Reached only when exec fails; _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
}

// The child for SHELL_JOB, as a shell runs a foreground job: the program in
// a process group of its own that it puts in the terminal's foreground
// itself, the shell waiting for it and then ending the same way.
[[noreturn]] void run_as_job(const PtyStart &start, int report)
{
    const pid_t job = fork();
    if (job == 0) {
        close(report);
        setpgid(0, 0);
        // A background group that calls tcsetpgrp gets SIGTTOU, which would stop it. The default
        // is restored before exec because an ignored signal would be inherited.
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(STDIN_FILENO, getpid());
        signal(SIGTTOU, SIG_DFL);
        exec_program(start);
    }
    // Both sides set the group, so it exists whichever runs first, and before the id is reported.
    setpgid(job, job);
    (void)!write(report, &job, sizeof job);
    close(report);
    int status = 0;
    while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        // Dies of the same signal, so the test's wait status shows what ended the program.
        signal(WTERMSIG(status), SIG_DFL);
        kill(getpid(), WTERMSIG(status));
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
}

winsize window_size(const PtySize &size)
{
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(size.cols);
    ws.ws_row = static_cast<unsigned short>(size.rows);
    // Whole-window pixels: 80 columns of 10 give 800, and a cell size of 0 leaves 0.
    ws.ws_xpixel = static_cast<unsigned short>(size.cols * size.cell_w);
    ws.ws_ypixel = static_cast<unsigned short>(size.rows * size.cell_h);
    return ws;
}

} // namespace

PtySession::PtySession(const PtyStart &start)
{
    int slave = -1;
    char name[256];
    winsize ws = window_size(start.size);
    if (openpty(&master_, &slave, name, nullptr, &ws) != 0)
        fail("openpty");
    answers_sgr_ = start.answers_sgr;
    slave_name_ = name;
    // Must be read before the fork, while the program cannot have changed the modes yet.
    tcgetattr(slave, &before_);
    int report[2] = {-1, -1};
    if (start.how == PtyStart::SHELL_JOB && pipe(report) != 0)
        fail("pipe");
    child_ = fork();
    if (child_ < 0)
        fail("fork");
    if (child_ == 0) {
        // A master copy left open in the child would keep the terminal alive after the test closes
        // its own.
        close(master_);
        if (start.how == PtyStart::STDIN_ONLY) {
            // A new session has no controlling terminal, and dup2 of the slave does not give it
            // one.
            setsid();
            dup2(slave, STDIN_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
            close(slave);
        } else if (login_tty(slave) != 0) {
            _exit(126);
        }
        if (start.how == PtyStart::SHELL_JOB) {
            close(report[0]);
            run_as_job(start, report[1]);
        }
        exec_program(start);
    }
    // With the test's copy closed, reads on the master fail with EIO once the program's side is
    // fully closed.
    close(slave);
    program_ = child_;
    if (start.how == PtyStart::SHELL_JOB) {
        // Otherwise the read below could never see end of file if the child died before reporting.
        close(report[1]);
        if (read(report[0], &program_, sizeof program_) != sizeof program_)
            program_ = -1;
        close(report[0]);
    }
}

PtySession::~PtySession()
{
    // For SHELL_JOB the program is a grandchild, which killing the child alone would leave
    // running.
    if (program_ > 0)
        kill(program_, SIGKILL);
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0)
        close(master_);
}

// One poll and at most one read of 4096 bytes. After EIO it sleeps for the timeout, because poll
// would return at once and the callers' loops would spin.
void PtySession::read_some(int timeout_ms)
{
    if (master_ < 0)
        return;
    pollfd pfd{master_, POLLIN, 0};
    if (poll(&pfd, 1, timeout_ms) <= 0)
        return;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
        const size_t before = output.size();
        output.append(buffer, static_cast<size_t>(n));
        // Device attributes, as a VT220-style terminal answers them, and the
        // SGR's colours (the last 24-bit foreground set), in the order asked.
        static const std::string attributes = "\033[?62;22c", sgr = "\033P$qm\033\\";
        // The next question from `from` on that the bytes just read end.
        const auto next = [&](const std::string &question, size_t from) {
            // Earliest start whose last byte is new: with 100 bytes before and a 3-byte question,
            // 98. A question split across reads is found, and one already answered is not answered
            // again.
            const size_t fresh = before + 1 > question.size() ? before + 1 - question.size() : 0;
            return output.find(question, std::max(from, fresh));
        };
        size_t at = 0;
        for (;;) {
            const size_t da = next("\033[c", at), rq = answers_sgr_ ? next(sgr, at) : std::string::npos;
            if (da == std::string::npos && rq == std::string::npos)
                break;
            std::string answer = attributes;
            // npos is the largest value, so this also holds when just one question was found.
            if (rq < da) {
                // Searches backwards from the question, so colours set after it do not count.
                // Skipping the two introducer bytes and stopping before the 'm' leaves, for
                // example, 38;2;1;2;3.
                const size_t set = output.rfind("\033[38;2;", rq);
                const std::string colour =
                    set == std::string::npos ? "0" : output.substr(set + 2, output.find('m', set) - set - 2);
                answer = "\033P1$r" + colour + "m\033\\";
            }
            (void)!write(master_, answer.data(), answer.size());
            at = std::min(da, rq) + 1;
        }
    }
    else if (n < 0 && errno == EIO) // the program's side is closed: nothing to wait for
        usleep(static_cast<useconds_t>(timeout_ms) * 1000);
}

bool PtySession::wait_for(const std::string &text, int seconds)
{
    // The search covers all output so far, so text printed before the call succeeds at once.
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (output.find(text) == std::string::npos) {
        if (Clock::now() > deadline)
            return false;
        read_some(50);
    }
    return true;
}

void PtySession::read_for(int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Rounds up because a remainder of 0.4 ms cut to 0 would make poll return immediately and the
    // loop spin.
    for (auto now = Clock::now(); now < deadline; now = Clock::now())
        read_some(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
}

void PtySession::resize(PtySize size)
{
    winsize ws = window_size(size);
    ioctl(master_, TIOCSWINSZ, &ws); // the terminal's driver sends SIGWINCH
}

bool PtySession::running() const
{
    // One reading serves all three tests. A stopped program counts as running; a zombie does not.
    const char now = state();
    return now != '?' && now != 'Z' && now != 'X';
}

void PtySession::type(const std::string &keys)
{
    size_t done = 0;
    while (done < keys.size()) {
        // Watches both directions: a program blocked on unread output might never get to reading
        // its keys.
        pollfd pfd{master_, POLLIN | POLLOUT, 0};
        if (poll(&pfd, 1, 1000) <= 0)
            continue;
        if (pfd.revents & POLLIN)
            read_some(0);
        if (pfd.revents & POLLOUT) {
            const ssize_t n = write(master_, keys.data() + done, std::min<size_t>(keys.size() - done, 4096));
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                fail("write");
            if (n > 0)
                done += static_cast<size_t>(n);
        }
    }
}

int PtySession::wait_exit(int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    rusage usage{};
    while (true) {
        const pid_t done = wait4(child_, &status, WNOHANG, &usage);
        if (done == child_)
            break;
        if (Clock::now() > deadline) {
            kill(program_, SIGKILL);
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
            child_ = program_ = -1;
            return -1;
        }
        // Keeps draining, as a program stuck writing to a full terminal could not exit.
        read_some(50);
    }
    // The ids may be reused once reaped, so neither the destructor nor a state query may use them
    // again.
    child_ = program_ = -1;
    const auto seconds_of = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cpu_at_exit_ = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    // Stops at the first read that adds nothing, or after 20 reads, at most 81920 bytes.
    for (int i = 0; i < 20 && master_ >= 0; ++i) { // what is left in the terminal
        const size_t had = output.size();
        read_some(50);
        if (output.size() == had)
            break;
    }
    return status;
}

void PtySession::close_terminal()
{
    close(master_);
    // Marks the side as closed, so reads return at once and the destructor does not close it
    // again.
    master_ = -1;
}

termios PtySession::modes() const
{
    termios t{};
    // Opened by name since the test keeps no slave descriptor; O_NOCTTY keeps it from becoming the
    // test's controlling terminal.
    const int fd = open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0 || tcgetattr(fd, &t) != 0)
        fail("reading the terminal's modes");
    close(fd);
    return t;
}

char PtySession::state() const
{
    const std::vector<std::string> f = stat_fields(program_);
    return f.size() > 3 ? f[3][0] : '?';
}

// The leading :: picks the free function; without it the name would mean this member.
double PtySession::cpu_seconds() const { return ::cpu_seconds(program_); }

bool same_modes(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
