// The operating system's figures: /proc/meminfo, with 0 for a field that is
// not there.
#include "platform/host/host_memory.h"

#include <fstream>
#include <string>

HostMemory host_memory()
{
    HostMemory memory;
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t kib = 0;
    std::string unit;
    while (in >> name >> kib) {
        std::getline(in, unit);
        if (name == "MemTotal:")
            memory.total = kib * 1024;
        else if (name == "MemAvailable:")
            memory.available = kib * 1024;
        else if (name == "SwapTotal:")
            memory.swap = kib * 1024;
    }
    return memory;
}
