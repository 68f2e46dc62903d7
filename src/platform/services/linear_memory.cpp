/*
 * Turns a flat address into a host pointer, for the VGA window only; any other address ends the
 * program.
 */
#include "platform/services/linear_memory.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine/vga.h"

unsigned char *linear_address(uint32_t address)
{
    // 0xA0140, for example, gives byte 0x140 (320) of the frame buffer.
    if (address >= 0xA0000 && address < 0xB0000)
        return vga::frame_buffer() + (address - 0xA0000);
    std::fprintf(stderr, "quilven: linear address %#x is not mapped\n", address);
    std::abort();
}
