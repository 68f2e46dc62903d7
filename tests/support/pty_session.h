// The built quilven in a real terminal (a pseudo-terminal of the test's
// own), started the ways a user starts it: the test reads what it prints,
// types keys, sends signals, and looks at the terminal's modes and at the
// program's processor time from outside. It answers device attributes
// requests as a terminal does, once it reads them, and, where asked to, a
// request for the SGR (DECRQSS) as a terminal with 24-bit colour does.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <vector>

// The terminal's size, in cells and in pixels.
struct PtySize {
    int cols = 80, rows = 24;
    int cell_w = 0, cell_h = 0; // a cell in pixels, as the terminal reports it; 0 for none
};

struct PtyStart {
    enum How {
        // The program leads the terminal's session, as tmux new-session
        // 'quilven ...', xterm -e and ssh -t start it: a process group that
        // no shell controls (orphaned), so the kernel drops a stop.
        SESSION_LEADER,
        // As a shell with job control starts it: a process group of its own
        // in the terminal's foreground, its parent in the same session.
        SHELL_JOB,
        // The terminal is only its standard input, not its controlling
        // terminal (output goes to /dev/null): closing the terminal sends it
        // no SIGHUP.
        STDIN_ONLY,
    };
    How how = SESSION_LEADER;
    std::vector<std::string> args; // after the binary; the bundled astronaut when empty
    std::vector<std::string> env;  // "NAME=value" added, "NAME" removed; QUILVEN_VIDEO=none unless given
    std::vector<int> ignored;      // signals it inherits as ignored
    std::string shell_before;      // run by sh first, in the same process (ulimit ...)
    PtySize size;
    bool answers_sgr = false; // DECRQSS m: the colours last set, back
};

class PtySession {
public:
    explicit PtySession(const PtyStart &start = {});
    ~PtySession(); // kills what is still running
    PtySession(const PtySession &) = delete;
    PtySession &operator=(const PtySession &) = delete;

    // Reads the terminal until text has appeared or the time is up.
    bool wait_for(const std::string &text, int seconds = 60);
    // Reads whatever comes for that long.
    void read_for(int milliseconds);
    // Types keys, reading what the program prints meanwhile.
    void type(const std::string &keys);
    // The terminal's new size, with the SIGWINCH a terminal sends.
    void resize(PtySize size);
    bool running() const; // the program has not ended
    // The wait status once it has ended (reading the rest of its output), or
    // -1 when it still runs after the time (it is then killed).
    int wait_exit(int seconds = 60);
    void close_terminal(); // the test's side of the terminal goes away

    termios modes_before() const { return before_; } // as the terminal was made
    termios modes() const;                           // as it is now
    pid_t program() const { return program_; }
    // The test's side of the terminal, for what reads it on its own
    // (far_link.h); read no more through the session meanwhile.
    int terminal_side() const { return master_; }
    char state() const;                                 // the program's /proc state: R, S, T (stopped), ...
    double cpu_seconds() const;                         // the processor time the program has used so far
    double cpu_at_exit() const { return cpu_at_exit_; } // after wait_exit, when it was the direct child

    std::string output;

private:
    void read_some(int timeout_ms);

    int master_ = -1;
    bool answers_sgr_ = false;
    pid_t child_ = -1;   // what the test started
    pid_t program_ = -1; // quilven itself (the child's child for SHELL_JOB)
    std::string slave_name_;
    termios before_{};
    double cpu_at_exit_ = -1;
};

// The modes that make a terminal what it is, compared whole.
bool same_modes(const termios &a, const termios &b);
