#include "platform/services/keyboard.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/host/pc.h"
#include "platform/host/key_queue.h"
#include "platform/machine/vga.h"
#include "platform/services/scan_codes.h"

namespace {

// A loop that polls kbhit in text mode (the start prompt) waits for a key,
// and may sleep while it does; in graphics mode a frame never waits.
constexpr int TEXT_MODE_WAIT_MS = 1;

// The queue the sources fill from their threads and the program empties.
struct Queue {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<unsigned char> codes;
    bool ended = false; // key_queue_end: every read that finds nothing gives ESC
};

Queue queue;

bool waiting()
{
    std::lock_guard guard(queue.lock);
    return !queue.codes.empty();
}

// When no more keys can come, every read gives ESC, so that the program
// ends: after the window's close button, or once a pipe or file on standard
// input has ended while no window is there to type in.
void poll_sources(int timeout_ms)
{
    PC &machine = pc();
    // The program polls between frames: video memory holds a whole one.
    machine.scanout.frame_end();
    machine.pit.raise_due_ticks(); // where the timer has no thread of its own
    // A display on the program's thread (a page) brings its keys here.
    const bool display_waited = machine.video->turn(waiting() ? 0 : timeout_ms);
    if (waiting())
        return;
    const auto stdin_ended = [&] { return !machine.keys || machine.keys->exhausted(); }; // a page has none
    if (!stdin_ended())
        machine.keys->poll(timeout_ms);
    const bool window = machine.video->has_keyboard();
    std::unique_lock guard(queue.lock);
    if (timeout_ms > 0 && stdin_ended() && window &&
        !display_waited) // standard input has nothing more to wait on
        queue.arrived.wait_for(guard, std::chrono::milliseconds(timeout_ms),
                               [] { return !queue.codes.empty() || queue.ended; });
    if (queue.codes.empty() && (queue.ended || (stdin_ended() && !window)))
        queue.codes.push_back(KEY_ESC);
}

unsigned char take()
{
    std::lock_guard guard(queue.lock);
    const unsigned char code = queue.codes.front();
    queue.codes.pop_front();
    return code;
}

} // namespace

void key_queue_push(unsigned char code)
{
    {
        std::lock_guard guard(queue.lock);
        queue.codes.push_back(code);
    }
    queue.arrived.notify_one();
}

void key_queue_end()
{
    {
        std::lock_guard guard(queue.lock);
        queue.ended = true;
    }
    queue.arrived.notify_one();
}

int kbhit()
{
    poll_sources(vga::mode() == vga::MODE_13H ? 0 : TEXT_MODE_WAIT_MS);
    return waiting();
}

int getch()
{
    while (!waiting())
        poll_sources(10);
    return take();
}
