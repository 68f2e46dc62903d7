// The PC's I/O port bus: a byte written to a port reaches the device behind it.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

void outp(unsigned port, unsigned value);

// For tests: record every port write from now on, and take what was recorded.
using PortWrite = std::pair<uint16_t, uint8_t>;
void port_trace_start();
std::vector<PortWrite> port_trace_take();
