// How one side of a picture maps onto the 256-texel square: a longer side is
// cut around its centre, a shorter one centred on index 0. With an odd excess
// the extra pixel dropped is the last one; with an odd shortfall the extra
// empty texel is the last one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/buffers.h"

struct Fit {
    size_t copy;    // pixels copied
    size_t skipped; // pixels dropped before the copied ones
    size_t offset;  // empty texels before them
};

inline Fit fit(uint64_t size)
{
    Fit f;
    f.copy = size < TEXTURE_SIZE ? static_cast<size_t>(size) : TEXTURE_SIZE;
    f.skipped = size > TEXTURE_SIZE ? static_cast<size_t>((size - TEXTURE_SIZE) / 2) : 0;
    f.offset = f.copy < TEXTURE_SIZE ? (TEXTURE_SIZE - f.copy) / 2 : 0;
    return f;
}
