// The runtime's fine clock: counts of the timer's 1193182 Hz input clock
// since power-on, as a program reads them between two ticks of the timer.
#pragma once
#include <cstdint>

constexpr int64_t UCLOCKS_PER_SEC = 1193182;

int64_t uclock();
