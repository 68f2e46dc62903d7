// The master interrupt controller's command port (20h). Of its commands only
// the non-specific end of interrupt matters here; the PC counts them.
#pragma once
#include <cstdint>

namespace pic {

void command_write(uint8_t value);

uint64_t end_of_interrupts(); // non-specific end-of-interrupt commands since power-on

} // namespace pic
