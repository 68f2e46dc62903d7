#include "platform/services/ports.h"

#include <cstdint>

#include "platform/host/pc.h"
#include "platform/machine/port_bus.h"

void outp(unsigned port, unsigned value)
{
    pc(); // the bus and its devices are on from the PC's power-on
    port_bus_write(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
}

unsigned inp(unsigned port) { return pc().read_port(static_cast<uint16_t>(port)); }
