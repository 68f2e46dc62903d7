// What the bench is doing, on standard error: the step that runs, n of m,
// and the time since the bench began. On a terminal this is one line,
// rewritten in place as each step begins and ended by the last; in a log,
// a plain line a step.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>

class Progress {
public:
    explicit Progress(std::size_t steps);
    void step(const std::string &what); // the next step begins
    void finish();                      // says how long it all took

private:
    void show(const std::string &text);
    std::size_t steps_, begun_ = 0;
    bool terminal_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
