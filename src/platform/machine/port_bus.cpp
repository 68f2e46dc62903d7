/*
 * Each write is recorded if a trace is running, then dispatched by port number to the VGA, the
 * interrupt controller or the timer.
 */
#include "platform/machine/port_bus.h"

#include <mutex>

#include "platform/machine/pic.h"
#include "platform/machine/pit.h"
#include "platform/machine/vga.h"

namespace {
std::mutex trace_lock;
bool tracing = false;
std::vector<PortWrite> trace;
} // namespace

void port_bus_write(uint16_t port, uint8_t value)
{
    {
        // Released before the device is called: a timer write can wait for a running tick, whose
        // handler may write to a port and need this lock.
        std::lock_guard guard(trace_lock);
        if (tracing)
            trace.emplace_back(port, value);
    }
    switch (port) {
    case 0x3C2:
    case 0x3C6:
    case 0x3C8:
    case 0x3C9: vga::port_write(port, value); break;
    case 0x20: pic::command_write(value); break;
    case 0x40:
    case 0x43: pit::port_write(port, value); break;
    default: break;
    }
}

uint8_t port_bus_read(uint16_t port) { return port == vga::INPUT_STATUS ? vga::port_read(port) : 0xFF; }

void port_trace_start()
{
    std::lock_guard guard(trace_lock);
    // port_trace_take moves the vector out, so it is emptied explicitly before reuse.
    trace.clear();
    tracing = true;
}

std::vector<PortWrite> port_trace_take()
{
    std::lock_guard guard(trace_lock);
    tracing = false;
    return std::move(trace);
}
