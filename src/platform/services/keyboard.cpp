#include "platform/services/keyboard.h"

#include <deque>

#include "platform/host/pc.h"
#include "platform/host/key_queue.h"
#include "platform/machine/vga.h"

namespace {

// A loop that polls kbhit in text mode (the start prompt) waits for a key,
// and may sleep while it does; in graphics mode a frame never waits.
constexpr int TEXT_MODE_WAIT_MS = 1;

std::deque<unsigned char> queue;

// One turn for every source: the video backend (which may present the
// picture and queue window keys), then standard input while nothing waits.
void poll_sources(int timeout_ms)
{
    PC &machine = pc();
    machine.video->poll(queue.empty() ? timeout_ms : 0);
    if (queue.empty())
        machine.keys.poll(timeout_ms);
}

} // namespace

void key_queue_push(unsigned char code) { queue.push_back(code); }

int kbhit()
{
    poll_sources(vga::mode() == vga::MODE_13H ? 0 : TEXT_MODE_WAIT_MS);
    return !queue.empty();
}

int getch()
{
    while (queue.empty())
        poll_sources(10);
    const unsigned char code = queue.front();
    queue.pop_front();
    return code;
}
