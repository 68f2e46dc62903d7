/*
 * Scales a steady host clock to the PC timer's input rate, counting from the first call.
 */
#include "platform/services/uclock.h"

#include <chrono>

#include "platform/host/pc.h"

int64_t uclock()
{
    using Clock = std::chrono::steady_clock;
    // The comma runs pc() first, so the time power-on takes is not counted.
    static const Clock::time_point power_on = (pc(), Clock::now());
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - power_on).count();
    // Dividing to microseconds first keeps the product in 64 bits: nanoseconds times 1193182 would
    // overflow after about two hours. One second gives 1000000 * 1193182 / 1000000 = 1193182.
    return since / 1000 * UCLOCKS_PER_SEC / 1'000'000;
}
