// Channel 0 of the programmable interval timer. Its input clock runs at
// 1193182 Hz and every divisor clocks it raises a tick, which calls the
// handler vector 1Ch holds: on a thread of its own, or, on a host without
// threads, at the end of each frame, which raises every tick due by then.
// It is programmed as a real one: a command byte on port 43h, then the divisor's low and high byte
// on port 40h; divisor 0 counts as 65536. At power-on the BIOS has left it
// ticking at divisor 65536.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class Pit {
public:
    static constexpr uint32_t INPUT_HZ = 1193182;
    using Clock = std::chrono::steady_clock;

    enum class Drive { OWN_THREAD, POLLS };

    explicit Pit(Drive drive);
    ~Pit(); // no tick runs after this
    Pit(const Pit &) = delete;
    Pit &operator=(const Pit &) = delete;

    // Returns when no tick is running; a tick due meanwhile follows after.
    void port_write(uint16_t port, uint8_t value);

    uint32_t divisor() const; // what the channel counts with, 1 to 65536

    // Drive::POLLS: raises every tick that is due by now, in order; with a
    // thread of its own, nothing.
    void raise_due_ticks();

    // A CPU at rest until the timer's next interrupt: with a thread of its
    // own, returns once the next tick has been raised (at once when the
    // channel is not counting); Drive::POLLS returns at once: the caller
    // waits until next_tick() and raises what is due.
    void wait_for_tick();
    Clock::time_point next_tick() const;

private:

    void load(uint32_t divisor);
    Clock::time_point next_due() const;
    void pass_tick(); // moves the time line on by one tick and raises it
    void run();

    // Held while a tick runs its handler, so that reprogramming waits for it;
    // recursive so that a handler may program the timer itself.
    const Drive drive_;
    mutable std::recursive_mutex lock_;
    std::condition_variable_any changed_;
    std::condition_variable_any ticked_;
    uint64_t ticks_ = 0; // raised so far
    bool stopping_ = false;
    bool counting_ = false; // a command stops the count until a new divisor is in
    bool high_byte_next_ = false;
    uint8_t low_byte_ = 0;
    uint32_t divisor_ = 65536;
    uint64_t programmed_ = 0; // commands and divisors so far: a waiting tick sees them
    // The next tick falls at second_start_ + next_clocks_ input clocks. Ticks
    // are laid on this absolute time line, so late ticks do not add up;
    // whole seconds move into second_start_, so the count stays small.
    Clock::time_point second_start_;
    uint64_t next_clocks_ = 0;
    std::thread thread_;
};

// The PC's own channel 0, like every device of the machine reached through
// its namespace: it ticks from power-on to power-off, which the PC calls.
namespace pit {
void power_on(Pit::Drive drive);
void power_off(); // no tick runs after this
void port_write(uint16_t port, uint8_t value);
uint32_t divisor();
void raise_due_ticks();
void wait_for_tick();
Pit::Clock::time_point next_tick();
} // namespace pit
