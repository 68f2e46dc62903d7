/*
 * Forwards to the machine's vector table, except chain_intr, which unwinds the calling handler by
 * throwing PassOn to raise_interrupt.
 */
#include "platform/services/interrupts.h"

#include "platform/machine/interrupt_vectors.h"

FarAddress code_address(InterruptHandler handler) { return program_code_address(handler); }

FarAddress dos_getvect(unsigned vector) { return read_vector(vector); }

void dos_setvect(unsigned vector, FarAddress handler) { write_vector(vector, handler); }

void chain_intr(FarAddress target) { throw PassOn{target}; }
