/*
 * Hands out zeroed heap blocks, or reports the shortage and exits.
 */
#include "common/out_of_memory.h"

#include <cstdio>
#include <cstdlib>

#include "common/exit_status.h"
#include "platform/services/dpmi.h"

unsigned int Memory()
{
    MemInfoStruct info;
    dpmi_get_free_memory_info(&info); // int 31h, AX = 0500h, ES:EDI -> info
    // 256 free pages give 1048576 bytes.
    return info.free_pages << 12;     // carry is not examined
}

void *allocate_or_end(size_t bytes, const char *name)
{
    // calloc may return non-null for 0 bytes, so that size never reaches it.
    void *block = bytes ? std::calloc(bytes, 1) : nullptr;
    if (!block)
        end_out_of_memory(name);
    return block;
}

void end_out_of_memory(const char *name)
{
    std::printf("Not enough memory (%u) for %s.\n", Memory(), name);
    std::exit(STATUS_FAILURE);
}
