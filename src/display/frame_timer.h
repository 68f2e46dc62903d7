// The frame timer: vector 1Ch hooked and the PIT sped up to about 100 ticks a
// second, so that the frame loop learns when a second has passed.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/services/interrupts.h"

extern int32_t BIOS_ticks;   // input clocks since the last tick passed on to the previous handler
extern int32_t second_ticks; // ticks since the last second mark
// Set by the handler once a second, cleared by the frame loop: the one word
// the two share, read anew at every test.
extern std::atomic<int32_t> second_flag;
static_assert(std::atomic<int32_t>::is_always_lock_free);
// Ticks since change_timer, for the frame loop's pace.
extern std::atomic<int32_t> timer_ticks;
constexpr int32_t TICKS_PER_SECOND = 100;
extern FarAddress prev_int_1c; // vector 1Ch as change_timer found it

void change_timer();
void restore_timer();
void timerhandler(); // the vector 1Ch handler; only the timer calls it
