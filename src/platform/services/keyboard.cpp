// The console keyboard reads the PC's key buffer. Each poll is also where
// the program's frame ends (kbhit, once a frame): the PC's frame_end.
#include "platform/services/keyboard.h"

#include <algorithm>
#include <chrono>

#include "platform/host/pc.h"
#include "platform/machine/key_queue.h"
#include "platform/machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;

// A loop that polls kbhit in text mode (the start prompt) waits for a key,
// and may sleep while it does; in graphics mode a frame never waits.
constexpr int TEXT_MODE_WAIT_MS = 1;

// ESC ends the run within this time, or within two frames where a frame
// takes longer than half of it.
constexpr auto ESC_ENDS_WITHIN = std::chrono::milliseconds(500);

Clock::time_point last_kbhit; // in the frame loop, a frame ago

// The keyboards are read at every poll, a key waiting or not, so that an ESC
// typed behind other keys is seen at once; only an empty buffer waits.
void poll(int timeout_ms)
{
    PC &machine = pc();
    const bool display_waited = machine.frame_end(key_queue_waiting() ? 0 : timeout_ms);
    machine.poll_keyboards(key_queue_waiting() ? 0 : timeout_ms, display_waited);
}

// The frame loop takes one key a frame. The keys typed before an ESC are
// taken first, in order, as long as their frames, the ESC's own and the one
// under way when it came fit in ESC_ENDS_WITHIN at the last frame's time;
// else ESC goes ahead of them, and they are dropped. So keys typed at once
// keep their order at any ordinary frame rate, and the run still ends at
// once after a flood of keys where frames are slow (the 486's pace: 143 ms
// a frame of F, 1.5 s with the accurate colour filter).
int keys_before_esc(Clock::duration frame)
{
    if (frame <= Clock::duration::zero())
        return KEY_BUFFER_KEYS;
    const auto frames = ESC_ENDS_WITHIN / frame;
    return static_cast<int>(std::clamp<decltype(frames)>(frames - 2, 0, KEY_BUFFER_KEYS));
}

} // namespace

// At the start prompt (text mode) keys keep their order: the key that
// starts the loop, then an ESC typed after it, end the run at the loop's
// first frame.
int kbhit()
{
    const bool frame_loop = vga::mode() == vga::MODE_13H;
    poll(frame_loop ? 0 : TEXT_MODE_WAIT_MS);
    const Clock::time_point now = Clock::now();
    if (frame_loop)
        key_queue_skip_to_esc(keys_before_esc(now - last_kbhit));
    last_kbhit = now;
    return key_queue_waiting();
}

int getch()
{
    while (!key_queue_waiting())
        poll(10);
    return key_queue_take();
}
