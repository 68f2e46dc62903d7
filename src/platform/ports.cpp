// Port writes are routed to the emulated devices by address. Writes to a port
// no device decodes go nowhere, as on a real bus.
#include "platform/ports.h"

#include <mutex>

#include "platform/pc.h"
#include "platform/pic.h"
#include "platform/vga.h"

namespace {
std::mutex trace_lock;
bool tracing = false;
std::vector<PortWrite> trace;
} // namespace

void outp(unsigned port, unsigned value)
{
    const auto p = static_cast<uint16_t>(port);
    const auto v = static_cast<uint8_t>(value);
    {
        std::lock_guard guard(trace_lock);
        if (tracing)
            trace.emplace_back(p, v);
    }
    switch (p) {
    case 0x3C2:
    case 0x3C6:
    case 0x3C8:
    case 0x3C9: vga::port_write(p, v); break;
    case 0x20: pic::command_write(v); break;
    case 0x40:
    case 0x43: pc().pit.port_write(p, v); break;
    default: break;
    }
}

void port_trace_start()
{
    std::lock_guard guard(trace_lock);
    trace.clear();
    tracing = true;
}

std::vector<PortWrite> port_trace_take()
{
    std::lock_guard guard(trace_lock);
    tracing = false;
    return std::move(trace);
}
