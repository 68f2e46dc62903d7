// 16.16 fixed-point rotation and scaling, the fast path: per pixel only
// shifts, compares, additions and one byte read. This is the plain loop, the
// reference every vector version must match byte for byte.
#include <cstdint>

#include "common/buffers.h"
#include "transform/rotate_scale.h"
#include "transform/view_window.h"
#include "transform/walk_setup.h"

namespace {

constexpr uint32_t FIXED_LIMIT = 0x1000000; // 256.0, the first position past the texture

} // namespace

void fixed_rotate_scale_plain(float scale, float angle)
{
    const FixedWalk walk = fixed_walk(scale, angle);
    uint32_t row_u = walk.row_u;
    uint32_t row_v = walk.row_v;
    // A local copy: byte stores could alias the global pointer and force a reload per pixel.
    const unsigned char *const src = texture;

    for (int y = 0; y < VIEW_SIZE; ++y) {
        unsigned char *dst = view_row(y);
        uint32_t u = row_u;
        uint32_t v = row_v;
        for (int x = 0; x < VIEW_SIZE; ++x) {
            // Read unsigned, a negative 16.16 position is above FIXED_LIMIT, so
            // one compare per axis is the test 0 <= index < 256 on the
            // arithmetically shifted value; inside, the logical shift agrees.
            dst[x] = (u < FIXED_LIMIT && v < FIXED_LIMIT) ? src[(v >> 16) * TEXTURE_SIZE + (u >> 16)] : 0;
            u += walk.cos_u;
            v -= walk.sin_u;
        }
        row_u += walk.sin_u;
        row_v += walk.cos_u;
    }
}
