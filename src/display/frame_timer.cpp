#include "display/frame_timer.h"

#include "platform/services/ports.h"

int32_t BIOS_ticks = 0;
int32_t second_ticks = 0;
std::atomic<int32_t> second_flag = 0;
std::atomic<int32_t> timer_ticks = 0;
FarAddress prev_int_1c;

namespace {

constexpr unsigned USER_TIMER_VECTOR = 0x1C;
constexpr unsigned PIT_COMMAND = 0x43;
constexpr unsigned PIT_CHANNEL0 = 0x40;
constexpr unsigned PIC_COMMAND = 0x20;
constexpr unsigned CHANNEL0_LOW_HIGH_RATE = 0x34; // channel 0, low then high byte, mode 2, binary
constexpr unsigned END_OF_INTERRUPT = 0x20;
constexpr int32_t TIMER_DIVISOR = 11931;    // 1193182 / 11931: about 100 ticks a second
constexpr int32_t STANDARD_DIVISOR = 65536; // the rate the previous handler expects

void set_divisor(unsigned low, unsigned high)
{
    outp(PIT_COMMAND, CHANNEL0_LOW_HIGH_RATE);
    outp(PIT_CHANNEL0, low);
    outp(PIT_CHANNEL0, high);
}

} // namespace

void change_timer()
{
    prev_int_1c = dos_getvect(USER_TIMER_VECTOR);
    dos_setvect(USER_TIMER_VECTOR, code_address(timerhandler));
    set_divisor(TIMER_DIVISOR & 0xFF, TIMER_DIVISOR >> 8);
}

void restore_timer()
{
    set_divisor(0, 0); // 0 counts as 65536
    dos_setvect(USER_TIMER_VECTOR, prev_int_1c);
}

void timerhandler()
{
    BIOS_ticks += TIMER_DIVISOR;
    ++second_ticks;
    ++timer_ticks;
    // The previous handler gets a tick whenever a standard tick's worth of
    // clocks has gone by; the excess is dropped. It ends the interrupt itself.
    if (BIOS_ticks >= STANDARD_DIVISOR) {
        BIOS_ticks = 0;
        chain_intr(prev_int_1c);
    }
    if (second_ticks >= TICKS_PER_SECOND) {
        second_flag = 1;
        second_ticks = 0;
    }
    outp(PIC_COMMAND, END_OF_INTERRUPT);
}
