/*
 * Plays a terminal at the end of a slow line. A thread reads the program's output from the pty
 * into held_, releases it at rate_ bytes per second, and hands each portion to reach, which logs
 * it and either draws it on screen_ and answers requests or forwards it to another descriptor.
 * lock_ guards seen_, pictures_ and screen_ against the test's queries, and sending_ keeps writes
 * towards the program whole.
 */
#include "far_link.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace {

// REQUEST is the terminal query for primary device attributes and ANSWER a reply to it. PICTURE
// opens a synchronized update, and each one counts as a picture.
constexpr char REQUEST[] = "\033[c";
constexpr char ANSWER[] = "\033[?62;22c";
constexpr char PICTURE[] = "\033[?2026h";
constexpr auto TICK = std::chrono::milliseconds(5);

// Carries on after a partial write, but gives up at the first that fails or writes nothing,
// dropping the rest without a report.
void write_all(int fd, const std::string &bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

PtyStart link_start(int cols, int rows)
{
    PtyStart start;
    start.env = {"QUILVEN_VIDEO=terminal", "QUILVEN_TERMINAL=blocks", "COLORTERM=truecolor", "QUILVEN_ASPECT=off"};
    start.size = {cols, rows};
    return start;
}

// The thread starts inside the initialiser list and run uses the other members at once, so the
// class has to declare thread_ after them.
FarLink::FarLink(PtySession &session, int cols, int rows, double bytes_per_second, FarAnswers answers)
    : session_(session), rate_(bytes_per_second), answers_(answers), screen_(cols, rows),
      thread_([this] { run(); })
{
}

// Forwarding mode: reach passes bytes on to the descriptor to, and pass_back returns what arrives
// on from. The screen is a 1 by 1 placeholder that is not fed when to is 0 or more.
FarLink::FarLink(PtySession &session, double bytes_per_second, int to, int from)
    : session_(session), rate_(bytes_per_second), answers_(FarAnswers::NEVER), to_(to), from_(from), screen_(1, 1),
      thread_([this] { run(); })
{
}

// run notices the flag at its next tick, and what held_ still contains is not delivered. The
// session must outlive this object, since the thread uses it until the join.
FarLink::~FarLink()
{
    stop_.store(true);
    thread_.join();
}

// A terminal sends keys and answers one after the other, never one inside the other.
void FarLink::type(const std::string &keys)
{
    std::lock_guard<std::mutex> hold(sending_);
    write_all(session_.terminal_side(), keys);
}

// Every tick: what the pty has, while the relay has room; then the tick's
// share of the rate to the far end.
void FarLink::run()
{
    const int fd = session_.terminal_side();
    auto next = Clock::now();
    double owed = 0;
    while (!stop_.load()) {
        // Ticks follow a fixed schedule, so time spent working does not lower the rate; late ticks
        // run back to back until they catch up.
        next += TICK;
        pass_back();
        for (;;) {
            pollfd pfd{fd, POLLIN, 0};
            // Once HOLDS bytes are waiting, nothing more is read, so the pty fills up and the
            // program feels the slow line. The zero timeout keeps the thread from blocking here.
            if (held_.size() >= HOLDS || poll(&pfd, 1, 0) <= 0 || !(pfd.revents & POLLIN))
                break;
            char buffer[65536];
            const ssize_t n = read(fd, buffer, std::min(sizeof buffer, HOLDS - held_.size()));
            if (n <= 0)
                break;
            held_.append(buffer, static_cast<size_t>(n));
        }
        // The fraction carries over: at 300 bytes per second a tick earns 1.5 bytes, so one byte
        // goes out, then two.
        owed += rate_ * std::chrono::duration<double>(TICK).count();
        const size_t n = std::min(held_.size(), static_cast<size_t>(owed));
        owed -= static_cast<double>(n);
        if (held_.empty())
            owed = 0; // an idle link saves nothing up
        if (n > 0) {
            const std::string bytes = held_.substr(0, n);
            held_.erase(0, n);
            reach(bytes);
        }
        std::this_thread::sleep_until(next);
    }
}

void FarLink::reach(const std::string &bytes)
{
    size_t from; // what a request or picture ending in the new bytes may begin at
    {
        std::lock_guard<std::mutex> hold(lock_);
        // sizeof counts the closing NUL, so this steps back 7 bytes, one less than the marker's
        // length, and finds a marker split between two portions.
        from = seen_.size() >= sizeof PICTURE ? seen_.size() - (sizeof PICTURE - 2) : 0;
        seen_ += bytes;
        if (to_ < 0)
            screen_.feed(bytes);
        for (size_t at = seen_.find(PICTURE, from); at != std::string::npos; at = seen_.find(PICTURE, at + 1))
            pictures_.push_back(Clock::now());
    }
    if (to_ >= 0) {
        write_all(to_, bytes);
        return;
    }
    const int fd = session_.terminal_side();
    // Starts 2 bytes before the new ones, so a 3-byte request is found once, when its last byte
    // arrives. seen_ is read without lock_ here, which holds only while this thread alone changes
    // it.
    from = std::max(from, seen_.size() - bytes.size() >= sizeof REQUEST - 2 ? seen_.size() - bytes.size() - (sizeof REQUEST - 2) : 0);
    for (size_t at = seen_.find(REQUEST, from); at != std::string::npos; at = seen_.find(REQUEST, at + 1)) {
        const std::string answer = ANSWER;
        // Held through the pauses of SPLIT too, so keys from type wait until the whole answer is
        // out.
        std::lock_guard<std::mutex> hold(sending_);
        switch (answers_) {
        case FarAnswers::AT_ONCE: write_all(fd, answer); break;
        case FarAnswers::NEVER: break;
        case FarAnswers::TWICE: write_all(fd, answer + answer); break;
        case FarAnswers::CUT_SHORT: write_all(fd, answer.substr(0, answer.size() / 2)); break;
        case FarAnswers::SPLIT:
            for (char c : answer) {
                write_all(fd, std::string(1, c));
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            break;
        }
    }
}

void FarLink::pass_back()
{
    // A negative from_ skips the loop. Input going back to the program is not held to rate_.
    for (pollfd pfd{from_, POLLIN, 0}; from_ >= 0 && poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);) {
        char buffer[4096];
        const ssize_t n = read(from_, buffer, sizeof buffer);
        if (n <= 0)
            return;
        std::lock_guard<std::mutex> hold(sending_);
        write_all(session_.terminal_side(), std::string(buffer, static_cast<size_t>(n)));
    }
}

// Searches everything delivered so far, so text that came before the call is found at once.
// Returns -1 when time runs out; the sleep is outside the lock so that reach can go on.
double FarLink::seconds_until(const std::string &text, double seconds)
{
    const auto start = Clock::now();
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (seen_.find(text) != std::string::npos)
                return std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

// Goes by when a picture's opening reached the far end, not by when the program wrote it.
int FarLink::pictures_in_last(double seconds)
{
    std::lock_guard<std::mutex> hold(lock_);
    const auto since = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    return static_cast<int>(std::count_if(pictures_.begin(), pictures_.end(), [&](auto t) { return t >= since; }));
}

std::string FarLink::screen_text(int row)
{
    std::lock_guard<std::mutex> hold(lock_);
    return screen_.text(row);
}

// Counts delivered bytes only; those still in held_ are left out.
size_t FarLink::bytes_taken()
{
    std::lock_guard<std::mutex> hold(lock_);
    return seen_.size();
}
