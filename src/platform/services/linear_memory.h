// The extender's flat address space: the one region the program addresses
// directly is the VGA frame buffer at 0xA0000.
#pragma once
#include <cstdint>

unsigned char *linear_address(uint32_t address);
