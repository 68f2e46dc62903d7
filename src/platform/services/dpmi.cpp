// The host answers from its view of available memory (host_memory). A
// 32-bit host cannot report more than fits 32 bits in bytes, so page counts
// are capped at 0xFFFFF (0xFFFFF000 bytes).
#include "platform/services/dpmi.h"

#include <cstring>

#include "platform/host/pc.h"

namespace {

constexpr uint64_t PAGE = 4096;
constexpr uint64_t MAX_PAGES = 0xFFFFF;

uint32_t capped(uint64_t pages) { return static_cast<uint32_t>(pages < MAX_PAGES ? pages : MAX_PAGES); }

} // namespace

void dpmi_get_free_memory_info(MemInfoStruct *info)
{
    const HostMemory memory = host_memory();
    const uint64_t free_pages = memory.available / PAGE;
    const uint64_t total_pages = memory.total / PAGE;
    const uint64_t swap_pages = memory.swap / PAGE;
    std::memset(info, 0, sizeof *info);
    info->largest_block_bytes = static_cast<uint32_t>(capped(free_pages) * PAGE);
    info->max_unlocked_pages = capped(free_pages);
    info->max_locked_pages = capped(free_pages);
    info->linear_space_pages = capped(total_pages + swap_pages);
    info->total_unlocked_pages = capped(total_pages);
    info->free_pages = capped(free_pages);
    info->total_physical_pages = capped(total_pages);
    info->free_linear_pages = capped(free_pages);
    info->paging_file_pages = capped(swap_pages);
}

void dpmi_release_time_slice() { pc().halt(); }
