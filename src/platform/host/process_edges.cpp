#include "platform/host/process_edges.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

#include "platform/host/console.h"

namespace {

// Every signal whose default action ends the process; the real-time signals
// follow from their range.
constexpr int ENDING_SIGNALS[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

constexpr int MAX_HOLDS = 8;
TerminalHold holds[MAX_HOLDS];
volatile sig_atomic_t hold_count = 0;
volatile sig_atomic_t failed = 0;
volatile sig_atomic_t exit_status = 2; // what exit() was given, once it has begun

// What each signal did before power-on: a signal is given back to it before
// it is raised again (the default, or the handler of a sanitizer runtime).
struct sigaction found[NSIG];

void put_back_all()
{
    for (int i = hold_count; i-- > 0;)
        holds[i].put_back();
}

void take_again_all()
{
    for (int i = 0; i < hold_count; ++i)
        holds[i].take_again();
}

// The handler runs with every other signal blocked, so that one putting back
// is never cut short.
void install(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
}

void on_ending_signal(int sig)
{
    put_back_all();
    sigaction(sig, &found[sig], nullptr);
    raise(sig); // delivered, with its old meaning, as soon as this handler returns
}

void on_stop(int sig)
{
    put_back_all();
    sigaction(sig, &found[sig], nullptr);
    raise(sig);
    // The process stops here. Where its process group is orphaned the kernel
    // drops the stop instead, and it simply goes on.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    install(sig, on_stop);
    take_again_all();
}

void on_continue(int) { take_again_all(); }

// Takes sig over unless it was inherited as ignored.
void take_over(int sig, void (*handler)(int))
{
    if (sigaction(sig, nullptr, &found[sig]) == 0 && found[sig].sa_handler != SIG_IGN)
        install(sig, handler);
}

#ifndef __EMSCRIPTEN__ // a page's C library has no on_exit, a page no terminal to put back nor descriptors
// The program's statuses (common/exit_status.h, which the host cannot see).
constexpr int NORMAL_END = 1;
constexpr int FAILURE = 2;

void open_closed_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
            open("/dev/null", O_RDWR); // the lowest free number: this one
}

// What a run that exit() was given status ends with: a failure wherever
// standard output did not take the text (said on standard error), or where
// a normal end has failed (a screenshot not written).
int final_status(int status)
{
    if (report_lost_output(status == FAILURE) || (status == NORMAL_END && failed))
        return FAILURE;
    return status;
}

// Runs after every destructor of the PC, whichever way exit() was reached.
void at_exit(int status, void *)
{
    put_back_all();
    const int end = final_status(status);
    if (end != status) {
        std::fflush(nullptr);
        _exit(end);
    }
}

void note_exit_status(int status, void *) { exit_status = status; }

// From the process's start, before main: so also where the PC never powers
// on (--help, --version), and before anything opens a file.
[[maybe_unused]] const bool edges_of_the_process = [] {
    open_closed_standard_descriptors();
    on_exit(at_exit, nullptr);
    return true;
}();
#endif

} // namespace

ProcessEdges::ProcessEdges()
{
    for (int sig : ENDING_SIGNALS)
        take_over(sig, on_ending_signal);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        take_over(sig, on_ending_signal);
    take_over(SIGTSTP, on_stop);
    take_over(SIGCONT, on_continue);
}

void hold_terminal(TerminalHold hold)
{
    if (hold_count == MAX_HOLDS)
        std::abort(); // more holds than the PC has devices
    holds[hold_count] = hold;
    hold_count = hold_count + 1; // only now may a signal handler see it
}

void fail_at_normal_end() { failed = 1; }

void keep_exit_status()
{
#ifndef __EMSCRIPTEN__
    on_exit(note_exit_status, nullptr);
#endif
}

#ifndef __EMSCRIPTEN__ // a page has no window to wait for
void end_now()
{
    std::fflush(nullptr);
    put_back_all();
    _exit(final_status(exit_status));
}
#endif

WriteSignalsAsErrors::WriteSignalsAsErrors()
{
    sigset_t signals, before;
    sigemptyset(&signals);
    sigaddset(&signals, SIGXFSZ);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    sigemptyset(&unblock_);
    for (const int sig : {SIGXFSZ, SIGPIPE})
        if (sigismember(&before, sig) != 1)
            sigaddset(&unblock_, sig);
}

WriteSignalsAsErrors::~WriteSignalsAsErrors()
{
    // The kernel sent this thread one of them with every write it refused.
    const timespec now{0, 0};
    while (sigtimedwait(&unblock_, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_UNBLOCK, &unblock_, nullptr);
}
