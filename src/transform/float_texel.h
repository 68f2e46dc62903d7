// The texel of src under a position in texels, for the two floating-point
// methods. They pass texture in a local: byte stores could alias the global
// pointer and force a reload per pixel.
#pragma once
#include <cstdint>

#include "common/buffers.h"

// The range test comes before the truncation: a position between -1 and 0
// would truncate to texel 0 but lies outside. -0.0 equals 0 and is inside,
// 256.0 is outside, NaN fails every compare.
inline unsigned char float_texel(const unsigned char *src, float u, float v)
{
    constexpr float limit = TEXTURE_SIZE;
    if (u >= 0.0f && u < limit && v >= 0.0f && v < limit)
        return src[static_cast<int32_t>(v) * TEXTURE_SIZE + static_cast<int32_t>(u)];
    return 0;
}
