// The PC's I/O port bus: a byte written to a port reaches the device that
// decodes it; writes to a port no device decodes go nowhere, as on a real bus.
// Of the ports read, only the VGA's input status register is decoded.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

void port_bus_write(uint16_t port, uint8_t value);
// A byte read from a port: the device's answer; 0xFF, the floating bus,
// where no device decodes it. Reads are not traced.
uint8_t port_bus_read(uint16_t port);

// Every write from port_trace_start() on is recorded, in order, until
// port_trace_take() hands the record over.
using PortWrite = std::pair<uint16_t, uint8_t>;
void port_trace_start();
std::vector<PortWrite> port_trace_take();
