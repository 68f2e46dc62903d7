/*
 * A thread loops at a fixed pace until the destructor sets the stop flag and joins it; while
 * pictures are wanted, each turn asks for a screen, waits one period at most and records mode 13h
 * copies only.
 */
#include "platform/host/record/recording_taker.h"

#include <chrono>

#include "platform/host/record/recorder.h"
#include "platform/machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto REFRESH = std::chrono::microseconds(1000000 / 70); // the VGA's refresh

} // namespace

RecordingTaker::RecordingTaker(Scanout &screen, std::function<bool()> wanted)
    : screen_(screen), wanted_(std::move(wanted)), thread_([this] { run(); })
{
}

RecordingTaker::~RecordingTaker()
{
    stopping_.store(true);
    thread_.join();
}

void RecordingTaker::run()
{
    ScreenCopy copy;
    uint64_t seen = 0;
    Clock::time_point refresh = Clock::now();
    while (!stopping_.load()) {
        if (wanted_()) {
            screen_.refresh();
            if (screen_.take(copy, seen, refresh + REFRESH) && copy.mode == vga::MODE_13H)
                record_shown(copy, Clock::now());
        }
        // Steps from the previous deadline, not from now, so small delays do not add up; the
        // period truncates to 14285 microseconds.
        refresh += REFRESH;
        const Clock::time_point now = Clock::now();
        if (refresh < now)
            refresh = now; // the machine kept this thread waiting: on from here
        else
            std::this_thread::sleep_until(refresh);
    }
}
