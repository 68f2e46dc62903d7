// The native build's recordings: at most one by QUILVEN_RECORD and one by
// Shift+F12 at a time, both fed from the same pictures; those that have
// ended finish writing on their own threads.
#include "platform/host/record/recorder.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/host/recordings.h"
#include "platform/host/record/recording.h"
#include "platform/host/record/recording_notes.h"
#include "platform/host/record/recording_taker.h"
#include "platform/machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Recorder {
    std::mutex lock;
    std::string path;         // QUILVEN_RECORD's
    uint64_t limit = DEFAULT_RECORD_LIMIT;
    bool armed = false;       // QUILVEN_RECORD's recording waits for the first frame
    std::unique_ptr<Recording> by_path, by_key;
    std::vector<std::unique_ptr<Recording>> ending; // ended, still being written
    std::unique_ptr<RecordingTaker> taker;

    // With lock held: running moves to those ending.
    void end(std::unique_ptr<Recording> &running, Clock::time_point when)
    {
        if (!running)
            return;
        running->end(when);
        ending.push_back(std::move(running));
    }
    // With lock held: those written are let go.
    void let_go_written()
    {
        std::erase_if(ending, [](const std::unique_ptr<Recording> &r) { return r->written(); });
    }
    // Waits until every recording that has ended is written.
    void wait_for_ending(std::unique_lock<std::mutex> &guard)
    {
        std::vector<std::unique_ptr<Recording>> written = std::move(ending);
        ending.clear();
        guard.unlock();
        written.clear(); // each destructor waits for its thread
        guard.lock();
    }
};

// Never destroyed: the displays' threads may still call in at power-off.
Recorder &recorder()
{
    static Recorder *const kept = new Recorder;
    return *kept;
}

} // namespace

void record_shown(const ScreenCopy &copy, Clock::time_point when)
{
    if (copy.mode != vga::MODE_13H)
        return;
    Recorder &r = recorder();
    std::lock_guard guard(r.lock);
    // The first frame the loop has handed over: the screen of the mode set
    // itself is none.
    if (r.armed && copy.loop_frames > 0) {
        r.armed = false;
        r.by_path = std::make_unique<Recording>(r.path, r.limit);
    }
    for (Recording *running : {r.by_path.get(), r.by_key.get()})
        if (running)
            running->offer(copy.frame.data(), copy.dac, copy.loop_frames, when);
    r.let_go_written();
}

void toggle_recording(const ScreenCopy &shown, Clock::time_point when)
{
    Recorder &r = recorder();
    std::lock_guard guard(r.lock);
    if (r.by_key) {
        r.end(r.by_key, when);
    } else if (shown.mode != vga::MODE_13H) {
        recording_note("no recording: the screen is in text mode");
    } else {
        r.by_key = std::make_unique<Recording>("", r.limit);
        recording_note("recording (Shift+F12 ends it)");
        r.by_key->offer(shown.frame.data(), shown.dac, shown.loop_frames, when);
    }
}

std::string recording_words()
{
    Recorder &r = recorder();
    std::lock_guard guard(r.lock);
    return r.by_key ? "recording (Shift+F12 ends it)" : r.by_path ? "recording" : "";
}

void power_on_recordings(const Settings &settings, Scanout &screen, bool headless)
{
    Recorder &r = recorder();
    {
        std::lock_guard guard(r.lock);
        r.path = settings.record;
        r.limit = settings.record_limit;
        r.armed = !settings.record.empty();
    }
    if (headless && !settings.record.empty())
        r.taker = std::make_unique<RecordingTaker>(screen, [&r] {
            std::lock_guard guard(r.lock);
            return r.armed || r.by_path || r.by_key;
        });
}

void end_recordings(const uint8_t *frame, const vga::Dac &dac)
{
    Recorder &r = recorder();
    hold_recording_notes(NotesHeld::GRAPHICS_ENDING, true);
    std::unique_lock guard(r.lock);
    const Clock::time_point now = Clock::now();
    r.armed = false;
    for (std::unique_ptr<Recording> *running : {&r.by_path, &r.by_key})
        if (*running) {
            (*running)->offer(frame, dac, 0, now);
            r.end(*running, now);
        }
    r.wait_for_ending(guard);
}

void show_recording_notes() { hold_recording_notes(NotesHeld::GRAPHICS_ENDING, false); }

void power_off_recordings()
{
    Recorder &r = recorder();
    r.taker.reset();
    std::unique_lock guard(r.lock);
    r.armed = false;
    const Clock::time_point now = Clock::now();
    r.end(r.by_path, now);
    r.end(r.by_key, now);
    r.wait_for_ending(guard);
}
