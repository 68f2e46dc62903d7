// Interrupt vectors as the extender offers them: read a vector (DOS function
// 35h), set one (DOS function 25h), and pass an interrupt on to another
// handler. Handlers are plain functions with a far address in the program's
// code segment; vectors hold far addresses, as the real table does.
#pragma once
#include "platform/machine/far_address.h"

FarAddress code_address(InterruptHandler handler); // the program's selector; the same for the same handler
FarAddress dos_getvect(unsigned vector);
void dos_setvect(unsigned vector, FarAddress handler);
// The handler at target runs as if the interrupt had gone to it directly and
// ends it itself; the calling handler ends here.
[[noreturn]] void chain_intr(FarAddress target);
