// Port output, as the compiler's runtime offers it.
#pragma once

void outp(unsigned port, unsigned value); // the low byte of value to the low 16 bits of port
