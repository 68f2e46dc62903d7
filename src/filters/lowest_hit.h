// For the vector searches: the lowest set bit of a 256-bit map, one bit per
// palette entry, held in four words from entry 0 up. At least one bit is set.
#pragma once
#include <cstdint>

inline int lowest_hit(const uint64_t hits[4])
{
    // Selecting the word without branches keeps unpredictable indices cheap.
    int base = 192;
    uint64_t word = hits[3];
    for (int q = 2; q >= 0; --q)
        if (hits[q]) {
            word = hits[q];
            base = 64 * q;
        }
    return base + __builtin_ctzll(word);
}
