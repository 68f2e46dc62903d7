// The free-memory figure, and the one way start-up and the loader take heap
// blocks: the block, or the out-of-memory line and the end of the program.
#pragma once
#include <cstddef>

unsigned int Memory(); // free bytes as the DPMI host reports them (free pages x 4096)

// A zero-filled block of bytes, or "Not enough memory (Memory()) for name."
// and the end. A request for 0 bytes fails like one the heap cannot meet.
void *allocate_or_end(size_t bytes, const char *name);
// "Not enough memory (Memory()) for name." and the end.
[[noreturn]] void end_out_of_memory(const char *name);
