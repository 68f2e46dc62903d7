#include "platform/host/terminal/far_end_pace.h"

#include <algorithm>

namespace {

using Seconds = std::chrono::duration<double>;

// How long the next answer may take, since the picture was sent or the last
// answer came, whichever is later: a first picture over a slow link, or
// twice what the bytes in flight need at the measured rate, if more.
constexpr auto ANSWER_LIMIT = std::chrono::milliseconds(3000);
// The pace of a terminal that never answered: the slowest link it is made
// for, which a local terminal takes at once.
constexpr double RATE_UNMEASURED = 250000;
// Questions a deaf terminal may still answer late.
constexpr size_t MOST_REMEMBERED = 8;
constexpr double RATE_WEIGHT = 0.3; // of a new measure in the rate

} // namespace

void FarEndPace::measure(double bytes, Clock::duration took)
{
    const double seconds = std::chrono::duration_cast<Seconds>(took).count();
    if (seconds <= 0)
        return;
    const double sample = bytes / seconds;
    rate_ = rate_ == 0 ? sample : (1 - RATE_WEIGHT) * rate_ + RATE_WEIGHT * sample;
}

// n answers so far, the last at `last`: as many of the oldest pictures are
// answered, and the link carried their bytes since the far end last caught
// up (or since they were sent, when it had caught up before).
void FarEndPace::settle(uint64_t n, Clock::time_point last)
{
    const uint64_t fresh = n - answered_;
    answered_ = n;
    if (in_flight_.empty())
        return; // answers nothing was waiting for
    const Clock::time_point from = std::max(settled_, in_flight_.front().sent);
    double bytes = 0;
    for (uint64_t k = 0; k < fresh && !in_flight_.empty(); ++k) {
        bytes += static_cast<double>(in_flight_.front().bytes);
        in_flight_.pop_front();
    }
    measure(bytes, last - from);
    settled_ = last;
    ever_answered_ = true;
    deaf_ = false;
}

FarEndPace::Clock::time_point FarEndPace::answer_deadline() const
{
    const Clock::time_point from = std::max(settled_, in_flight_.front().sent);
    if (rate_ == 0 || !ever_answered_)
        return from + ANSWER_LIMIT;
    double bytes = 0;
    for (const Picture &p : in_flight_)
        bytes += static_cast<double>(p.bytes);
    return from + std::max<Clock::duration>(ANSWER_LIMIT, std::chrono::duration_cast<Clock::duration>(
                                                              Seconds(2 * bytes / rate_)));
}

bool FarEndPace::wait_ready(Clock::time_point until)
{
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point last;
        const uint64_t n = answers_.wait_beyond(answered_, now, last);
        if (n > answered_)
            settle(n, last);
        Clock::time_point wake;
        if (deaf_) {
            if (now >= next_)
                return true;
            wake = next_;
        } else {
            if (in_flight_.size() < MOST_IN_FLIGHT)
                return true;
            wake = answer_deadline();
            if (now >= wake) {
                deaf_ = true; // paced by the rate from here, until it answers again
                continue;
            }
        }
        if (now >= until)
            return false;
        answers_.wait_beyond(answered_, std::min(wake, until), last);
    }
}

void FarEndPace::sent(size_t bytes, Clock::time_point begun)
{
    in_flight_.push_back({bytes, begun});
    if (in_flight_.size() > MOST_REMEMBERED)
        in_flight_.pop_front();
    const double rate = ever_answered_ ? rate_ : RATE_UNMEASURED;
    next_ = begun + std::chrono::duration_cast<Clock::duration>(Seconds(static_cast<double>(bytes) / rate));
}
