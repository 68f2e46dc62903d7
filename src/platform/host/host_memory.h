// The host's view of its memory, in bytes, as the DPMI host reports it.
#pragma once
#include <cstdint>

struct HostMemory {
    uint64_t total = 0;     // physical memory
    uint64_t available = 0; // what a program could still take
    uint64_t swap = 0;      // paging space
};

HostMemory host_memory();
