#include "guarded_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "common/buffers.h"

namespace {

// Wider than any offset that two 16-bit texel indices, signed or not, can
// form as row * 256 + column.
constexpr std::size_t FENCE = 32u << 20;

// The block ends flush against the fence after it; the page slack lies in front.
unsigned char *fenced_block(std::size_t bytes)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t span = (bytes + page - 1) / page * page;
    void *base =
        mmap(nullptr, FENCE + span + FENCE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        std::abort();
    unsigned char *open = static_cast<unsigned char *>(base) + FENCE;
    if (mprotect(open, span, PROT_READ | PROT_WRITE) != 0)
        std::abort();
    return open + span - bytes;
}

} // namespace

void use_guarded_buffers()
{
    static unsigned char *const fenced_texture = fenced_block(TEXTURE_BYTES);
    static unsigned char *const fenced_composite = fenced_block(COMPOSITE_BYTES);
    texture = fenced_texture;
    composite = fenced_composite;
}
