/*
 * Presses add to one atomic count, which the taker swaps for zero, losing none.
 */
#include "platform/host/record_switch.h"

#include <atomic>

namespace {
std::atomic<unsigned> presses{0};
} // namespace

void press_record_switch() { presses.fetch_add(1, std::memory_order_relaxed); }

bool take_record_switch() { return presses.exchange(0, std::memory_order_relaxed) % 2 == 1; }
