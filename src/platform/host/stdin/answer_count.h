// The terminal's answers to device attributes requests that no start-up
// question waits for: a display that asks after each picture it sends
// (the answer comes once the terminal has taken in all before it) counts
// them here. The keyboard's thread adds; a display's thread waits.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class AnswerCount {
public:
    using Clock = std::chrono::steady_clock;

    void add(unsigned n)
    {
        if (n == 0)
            return;
        {
            std::lock_guard<std::mutex> hold(lock_);
            count_ += n;
            last_ = Clock::now();
        }
        changed_.notify_all();
    }

    // Waits until more than seen answers have come, or until `until`; the
    // count so far, and when the last one came.
    uint64_t wait_beyond(uint64_t seen, Clock::time_point until, Clock::time_point &last)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_until(hold, until, [&] { return count_ > seen; });
        last = last_;
        return count_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    uint64_t count_ = 0;
    Clock::time_point last_{};
};
