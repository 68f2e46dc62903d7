#include "common/memory.h"

#include "platform/dpmi.h"

unsigned int Memory()
{
    MemInfoStruct info;
    dpmi_get_free_memory_info(&info); // int 31h, AX = 0500h, ES:EDI -> info
    return info.free_pages << 12;     // carry is not examined
}
