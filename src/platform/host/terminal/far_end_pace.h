// How fast a terminal display sends pictures: as fast as the far end (the
// terminal itself, at the end of whatever link) takes them in, and no
// faster. After each picture the display asks for the terminal's device
// attributes, which it answers only once it has processed everything sent
// before; the next picture waits while MOST_IN_FLIGHT pictures are
// unanswered. From the answers comes the rate the link carries. A terminal
// that stops answering (or never did) is paced by that rate instead, or by
// that of a slow link (250 kB a second) when none ever came; once answers come again,
// they pace it again. Extra answers (twice, late ones) count for nothing.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/host/stdin/answer_count.h"

// The question that follows each picture.
constexpr char PICTURE_QUESTION[] = "\033[c";

class FarEndPace {
public:
    using Clock = AnswerCount::Clock;
    static constexpr int MOST_IN_FLIGHT = 1;

    // answering false: the terminal did not answer the start-up question
    // (or is not asked), and the pace is the fallback rate until it does.
    FarEndPace(AnswerCount &answers, bool answering) : answers_(answers), deaf_(!answering) {}

    // Waits until the next picture may go, or until `until`: true when it may.
    bool wait_ready(Clock::time_point until);
    // A picture of `bytes` bytes, its question included, was written from
    // begun to now.
    void sent(size_t bytes, Clock::time_point begun);
    // Bytes a second the link carries, as measured (0 before any measure).
    double rate() const { return rate_; }
    // Whether the terminal is paced by its answers (else by the rate).
    bool answering() const { return !deaf_; }

private:
    struct Picture {
        size_t bytes;
        Clock::time_point sent;
    };
    void settle(uint64_t answered, Clock::time_point last);
    Clock::time_point answer_deadline() const;
    void measure(double bytes, Clock::duration took);

    AnswerCount &answers_;
    bool deaf_;                     // no answer in time: paced by the rate
    std::deque<Picture> in_flight_; // unanswered, oldest first
    uint64_t answered_ = 0;         // answers counted so far
    Clock::time_point settled_{};   // when the far end last caught up
    bool ever_answered_ = false;
    Clock::time_point next_{};      // paced by the rate: when the next picture may go
    double rate_ = 0;
};
