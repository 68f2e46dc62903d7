#include "platform/machine/pit.h"

#include <optional>

#include "platform/machine/interrupt_vectors.h"

namespace {

constexpr uint16_t CHANNEL0_DATA = 0x40;
constexpr unsigned USER_TIMER_VECTOR = 0x1C;
constexpr uint8_t CHANNEL_BITS = 0xC0; // 00: channel 0
constexpr uint8_t ACCESS_BITS = 0x30;
constexpr uint8_t ACCESS_LOW_HIGH = 0x30;

} // namespace

Pit::Pit(Drive drive) : drive_(drive)
{
    load(65536);
    if (drive_ == Drive::OWN_THREAD)
        thread_ = std::thread([this] { run(); });
}

Pit::~Pit()
{
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    ticked_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// Only what the BIOS and the program use is decoded: channel 0, the low byte
// then the high byte; every mode counts as the rate generator (mode 2).
// Commands for channels 1 and 2, latch and read-back commands go nowhere.
void Pit::port_write(uint16_t port, uint8_t value)
{
    std::lock_guard guard(lock_);
    if (port == CHANNEL0_DATA) {
        if (!high_byte_next_) {
            low_byte_ = value;
            high_byte_next_ = true;
            return;
        }
        high_byte_next_ = false;
        const uint32_t count = static_cast<uint32_t>(value) << 8 | low_byte_;
        load(count == 0 ? 65536 : count);
    } else if ((value & CHANNEL_BITS) == 0 && (value & ACCESS_BITS) == ACCESS_LOW_HIGH) {
        counting_ = false;
        high_byte_next_ = false;
        ++programmed_;
    }
    changed_.notify_all();
}

uint32_t Pit::divisor() const
{
    std::lock_guard guard(lock_);
    return divisor_;
}

// A new divisor starts a fresh count at once.
void Pit::load(uint32_t divisor)
{
    divisor_ = divisor;
    counting_ = true;
    ++programmed_;
    second_start_ = Clock::now();
    next_clocks_ = divisor;
}

Pit::Clock::time_point Pit::next_due() const
{
    return second_start_ + std::chrono::nanoseconds(next_clocks_ * 1'000'000'000 / INPUT_HZ);
}

void Pit::pass_tick()
{
    next_clocks_ += divisor_;
    if (next_clocks_ >= INPUT_HZ) {
        next_clocks_ -= INPUT_HZ;
        second_start_ += std::chrono::seconds(1);
    }
    raise_interrupt(USER_TIMER_VECTOR);
    ++ticks_;
    ticked_.notify_all();
}

void Pit::run()
{
    std::unique_lock guard(lock_);
    while (!stopping_) {
        if (!counting_) {
            changed_.wait(guard);
            continue;
        }
        const uint64_t programmed = programmed_;
        if (changed_.wait_until(guard, next_due(), [&] { return stopping_ || programmed_ != programmed; }))
            continue;
        pass_tick();
    }
}

// A handler that reprograms the timer starts a fresh count, which the next
// round of the loop sees.
void Pit::raise_due_ticks()
{
    if (drive_ != Drive::POLLS)
        return;
    std::lock_guard guard(lock_);
    while (counting_ && Clock::now() >= next_due())
        pass_tick();
}

void Pit::wait_for_tick()
{
    std::unique_lock guard(lock_);
    if (drive_ == Drive::POLLS)
        return;
    const uint64_t ticks = ticks_;
    ticked_.wait(guard, [&] { return stopping_ || !counting_ || ticks_ != ticks; });
}

Pit::Clock::time_point Pit::next_tick() const
{
    std::lock_guard guard(lock_);
    return next_due();
}

namespace pit {
namespace {
// Powered on and off by the program's thread only, around every other use.
std::optional<Pit> channel0;
} // namespace

void power_on(Pit::Drive drive) { channel0.emplace(drive); }
void power_off() { channel0.reset(); }

void port_write(uint16_t port, uint8_t value)
{
    if (channel0)
        channel0->port_write(port, value);
}

uint32_t divisor() { return channel0 ? channel0->divisor() : 65536; }

void raise_due_ticks()
{
    if (channel0)
        channel0->raise_due_ticks();
}
void wait_for_tick()
{
    if (channel0)
        channel0->wait_for_tick();
}

Pit::Clock::time_point next_tick() { return channel0 ? channel0->next_tick() : Pit::Clock::now(); }
} // namespace pit
