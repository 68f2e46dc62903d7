// Code addresses are entries of a table: offset n of a selector names the
// n-th handler given an address (counting from 1, so the null far address
// never names code). At power-on every vector holds the BIOS's default
// handler, which returns at once.
//
// Passing on is a throw back to raise_interrupt, which then calls the target
// in place of the handler that passed: the handler's frame is gone, as the
// register restore and jump of a real pass-on leave nothing of it.
#include "platform/machine/interrupt_vectors.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

constexpr uint16_t BIOS_CODE_SELECTOR = 0x00F0;
constexpr uint16_t PROGRAM_CODE_SELECTOR = 0x0170;

void bios_iret() {}

struct CodeEntry {
    uint16_t selector;
    InterruptHandler handler;
};

constexpr FarAddress BIOS_DEFAULT_HANDLER{1, BIOS_CODE_SELECTOR};

// Held while a handler runs; recursive so a handler may use the services.
std::recursive_mutex table_lock;
std::vector<CodeEntry> code = {{BIOS_CODE_SELECTOR, bios_iret}};
std::array<FarAddress, 256> vectors = [] {
    std::array<FarAddress, 256> table;
    table.fill(BIOS_DEFAULT_HANDLER);
    return table;
}();

// A jump to an address that holds no code is a protection fault, which ends
// the program.
InterruptHandler code_at(FarAddress address)
{
    if (address.offset >= 1 && address.offset <= code.size()) {
        const CodeEntry &entry = code[address.offset - 1];
        if (entry.selector == address.selector)
            return entry.handler;
    }
    std::fprintf(stderr, "quilven: protection fault: no code at %04X:%08X\n", address.selector,
                 address.offset);
    std::abort();
}

} // namespace

FarAddress program_code_address(InterruptHandler handler)
{
    std::lock_guard guard(table_lock);
    for (size_t i = 0; i < code.size(); ++i)
        if (code[i].handler == handler && code[i].selector == PROGRAM_CODE_SELECTOR)
            return {static_cast<uint32_t>(i + 1), PROGRAM_CODE_SELECTOR};
    code.push_back({PROGRAM_CODE_SELECTOR, handler});
    return {static_cast<uint32_t>(code.size()), PROGRAM_CODE_SELECTOR};
}

FarAddress read_vector(unsigned vector)
{
    std::lock_guard guard(table_lock);
    return vectors[vector & 0xFF];
}

void write_vector(unsigned vector, FarAddress handler)
{
    std::lock_guard guard(table_lock);
    vectors[vector & 0xFF] = handler;
}

void raise_interrupt(unsigned vector)
{
    std::lock_guard guard(table_lock);
    FarAddress target = vectors[vector & 0xFF];
    for (;;) {
        try {
            code_at(target)();
            return;
        } catch (const PassOn &pass) {
            target = pass.target;
        }
    }
}
