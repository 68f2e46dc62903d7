#include "platform/services/ports.h"

#include <cstdint>

#include "platform/machine/port_bus.h"

void outp(unsigned port, unsigned value)
{
    port_bus_write(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
}
