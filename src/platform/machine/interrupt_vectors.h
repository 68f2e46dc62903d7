// The interrupt vector table of the emulated PC and the interrupt line that
// runs the handler a vector holds.
#pragma once
#include "platform/machine/far_address.h"

// Far addresses name entries of a code table; the program's handlers get
// addresses in its code segment as they are first asked for.
FarAddress program_code_address(InterruptHandler handler);

FarAddress read_vector(unsigned vector);
void write_vector(unsigned vector, FarAddress handler);

// Thrown by a handler that passes the interrupt on; raise_interrupt then runs
// the target in its place.
struct PassOn {
    FarAddress target;
};

// Runs the handler the vector holds. The call returns when the interrupt has
// been handled, and until then the table waits, so a vector once set is not
// left running in its old handler.
void raise_interrupt(unsigned vector);
