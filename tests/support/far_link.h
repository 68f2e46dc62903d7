// The far end of a slow link for a program in a PtySession: a relay that
// holds up to HOLDS bytes between the pty and the far end (what sshd's
// channel window and TCP's buffers hold), a far end that takes them at a
// fixed rate into a TerminalScreen and answers device attributes requests
// as a terminal does when it reaches them, or badly, as asked; or a real
// terminal elsewhere (tmux_far_end.h) that takes them from a file and
// answers into another. Keys go to the program at once. Runs on a thread of
// its own.
#pragma once
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pty_session.h"
#include "terminal_screen.h"

enum class FarAnswers {
    AT_ONCE,   // as a terminal: when it reaches the request
    NEVER,     // a terminal that answers nothing
    TWICE,     // every answer two times
    CUT_SHORT, // the answer's first half only
    SPLIT,     // the answer a byte at a time, 5 ms apart
};

// The program as the tests over a link start it: the terminal display in
// colour symbols, 24-bit colour, the picture's cells square or not, in a
// terminal of cols x rows.
PtyStart link_start(int cols, int rows);

class FarLink {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t HOLDS = 4 << 20;

    FarLink(PtySession &session, int cols, int rows, double bytes_per_second, FarAnswers answers);
    // The far end a terminal of its own: what reaches it is written to
    // `to`, what it sends back (keys, answers) read from `from` for the
    // program. The simulated screen then stays blank.
    FarLink(PtySession &session, double bytes_per_second, int to, int from);
    ~FarLink(); // stops the thread

    void type(const std::string &keys);
    // Waits until text has reached the far end or the time is up: how long it
    // took, or a negative duration.
    double seconds_until(const std::string &text, double seconds);
    // Pictures (synchronised updates begun) that reached the far end in the
    // last `seconds`.
    int pictures_in_last(double seconds);
    std::string screen_text(int row);
    size_t bytes_taken(); // all that reached the far end so far

private:
    void run();
    void reach(const std::string &bytes);
    void pass_back(); // what the terminal elsewhere sent, to the program

    PtySession &session_;
    const double rate_;
    const FarAnswers answers_;
    const int to_ = -1, from_ = -1; // the terminal elsewhere, if any
    std::mutex lock_, sending_; // what the far end has; its keys and answers
    TerminalScreen screen_;
    std::string held_, seen_; // in the relay; all the far end took
    std::vector<Clock::time_point> pictures_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
