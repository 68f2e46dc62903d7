// The console keyboard reads the PC's key buffer. Each poll is also where
// the program's frame ends (kbhit, once a frame): the PC's frame_end.
#include "platform/services/keyboard.h"

#include "platform/host/pc.h"
#include "platform/machine/key_queue.h"
#include "platform/machine/vga.h"

namespace {

// A loop that polls kbhit in text mode (the start prompt) waits for a key,
// and may sleep while it does; in graphics mode a frame never waits.
constexpr int TEXT_MODE_WAIT_MS = 1;

void poll(int timeout_ms)
{
    PC &machine = pc();
    const bool display_waited = machine.frame_end(key_queue_waiting() ? 0 : timeout_ms);
    if (!key_queue_waiting())
        machine.poll_keyboards(timeout_ms, display_waited);
}

} // namespace

int kbhit()
{
    poll(vga::mode() == vga::MODE_13H ? 0 : TEXT_MODE_WAIT_MS);
    return key_queue_waiting();
}

int getch()
{
    while (!key_queue_waiting())
        poll(10);
    return key_queue_take();
}
