// In a page the program's memory is WebAssembly's: it may grow up to the
// heap's limit, and what it has not yet taken of that is what it could
// still take. There is no paging space.
#include <emscripten/heap.h>
#include <unistd.h>

#include <cstdint>

#include "platform/host/host_memory.h"

HostMemory host_memory()
{
    HostMemory memory;
    memory.total = emscripten_get_heap_max();
    const auto used = reinterpret_cast<uintptr_t>(sbrk(0));
    memory.available = memory.total > used ? memory.total - used : 0;
    return memory;
}
