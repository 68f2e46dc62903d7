// Port input and output, as the compiler's runtime offers them.
#pragma once

void outp(unsigned port, unsigned value); // the low byte of value to the low 16 bits of port
unsigned inp(unsigned port);              // the byte read from the low 16 bits of port
