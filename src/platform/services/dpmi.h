// DPMI 0.9 function 0500h, Get Free Memory Information, and the host's
// Release Current Virtual Machine's Time Slice (int 2Fh, AX = 1680h).
#pragma once
#include <cstddef>
#include <cstdint>

struct MemInfoStruct {
    uint32_t largest_block_bytes;  // 00h
    uint32_t max_unlocked_pages;   // 04h
    uint32_t max_locked_pages;     // 08h
    uint32_t linear_space_pages;   // 0Ch
    uint32_t total_unlocked_pages; // 10h
    uint32_t free_pages;           // 14h
    uint32_t total_physical_pages; // 18h
    uint32_t free_linear_pages;    // 1Ch
    uint32_t paging_file_pages;    // 20h
    uint32_t reserved[3];          // 24h..2Fh
};
static_assert(sizeof(MemInfoStruct) == 48);
static_assert(offsetof(MemInfoStruct, free_pages) == 0x14);

// int 31h with AX = 0500h and ES:EDI -> info.
void dpmi_get_free_memory_info(MemInfoStruct *info);

// int 2Fh with AX = 1680h: the program has nothing to do until the next
// interrupt (the timer's tick), and the PC rests until it comes.
void dpmi_release_time_slice();
