// Far addresses, as the interrupt vector table holds them, and the handlers
// they name: plain functions with an address in a code segment.
#pragma once
#include <cstdint>

using InterruptHandler = void (*)();

struct FarAddress {
    uint32_t offset = 0;
    uint16_t selector = 0;
    bool operator==(const FarAddress &) const = default;
};
