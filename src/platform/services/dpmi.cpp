// The host answers from the operating system's view of available memory. A
// 32-bit host cannot report more than fits 32 bits in bytes, so page counts
// are capped at 0xFFFFF (0xFFFFF000 bytes).
#include "platform/services/dpmi.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr uint64_t PAGE = 4096;
constexpr uint64_t MAX_PAGES = 0xFFFFF;

// A /proc/meminfo field in pages, or 0 when the field is not there.
uint64_t meminfo_pages(const char *field)
{
    std::ifstream in("/proc/meminfo");
    std::string name;
    uint64_t kib = 0;
    std::string unit;
    while (in >> name >> kib) {
        std::getline(in, unit);
        if (name == field)
            return kib * 1024 / PAGE;
    }
    return 0;
}

uint32_t capped(uint64_t pages) { return static_cast<uint32_t>(pages < MAX_PAGES ? pages : MAX_PAGES); }

} // namespace

void dpmi_get_free_memory_info(MemInfoStruct *info)
{
    const uint64_t free_pages = meminfo_pages("MemAvailable:");
    const uint64_t total_pages = meminfo_pages("MemTotal:");
    const uint64_t swap_pages = meminfo_pages("SwapTotal:");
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
