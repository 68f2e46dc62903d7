// The window's opening, between the window's thread, which opens it, and
// the program's thread, which waits for it at power-on. A display that
// takes the connection and never answers would hold the program there for
// ever: the wait for the display's first answer has a time limit, after
// which the program goes on without the window and the thread is left to
// its connection.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

class WindowOpening {
public:
    // The window's thread: the display has answered (SDL's video is up).
    void answered();
    // The window's thread: open (why empty) or why not. False when the
    // program's thread has stopped waiting: what was opened is to be closed.
    bool done(const std::string &why);

    // The program's thread: empty once the window is open, else why not.
    std::string wait(std::chrono::seconds first_answer);
    // After wait: the thread was left to its connection (it may still use
    // what it shares, this included, at any time).
    bool given_up();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool answered_ = false, done_ = false, given_up_ = false;
    std::string why_;
};
