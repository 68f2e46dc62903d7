#include "platform/machine/pic.h"

#include <atomic>

namespace pic {
namespace {

constexpr uint8_t NON_SPECIFIC_EOI = 0x20;

// Handlers send the command from the timer thread; tests read it from theirs.
std::atomic<uint64_t> eoi_count{0};

} // namespace

void command_write(uint8_t value)
{
    if (value == NON_SPECIFIC_EOI)
        ++eoi_count;
}

uint64_t end_of_interrupts() { return eoi_count; }

} // namespace pic
