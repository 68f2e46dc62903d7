// The interrupt vector table of the emulated PC and the extender's services
// on it: read a vector (DOS function 35h), set one (DOS function 25h), and
// pass an interrupt on to another handler. Handlers are plain functions with
// a far address in the program's code segment; the vector table holds far
// addresses, as the real one does.
#pragma once
#include <cstdint>

using InterruptHandler = void (*)();

struct FarAddress {
    uint32_t offset = 0;
    uint16_t selector = 0;
    bool operator==(const FarAddress &) const = default;
};

// The far address of a handler: the program's code selector and the
// handler's offset. The same handler always gets the same address.
FarAddress code_address(InterruptHandler handler);

FarAddress dos_getvect(unsigned vector);
void dos_setvect(unsigned vector, FarAddress handler);

// Passes the interrupt being handled on to the handler at target, which runs
// as if the interrupt had gone to it directly and ends it itself. Does not
// come back: the calling handler ends here.
[[noreturn]] void chain_intr(FarAddress target);

// The hardware side: runs the handler the vector holds. The call returns when
// the interrupt has been handled, and until then the vector table waits, so a
// vector once set is not left running in its old handler.
void raise_interrupt(unsigned vector);
