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

// Bytes unlike a run of one value or a texture's, so that a stray write of
// almost any value changes one.
unsigned char slack_byte(std::size_t i) { return static_cast<unsigned char>(i * 151 + 89); }

struct Block {
    unsigned char *slack; // the page slack in front of the buffer
    std::size_t slack_bytes;
    unsigned char *buffer;
};

// The block ends flush against the fence after it; the page slack lies in
// front, filled with slack_byte.
Block fenced_block(std::size_t bytes)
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
    for (std::size_t i = 0; i < span - bytes; ++i)
        open[i] = slack_byte(i);
    return {open, span - bytes, open + span - bytes};
}

const Block &texture_block()
{
    static const Block block = fenced_block(TEXTURE_BYTES);
    return block;
}

const Block &composite_block()
{
    static const Block block = fenced_block(COMPOSITE_BYTES);
    return block;
}

} // namespace

void use_guarded_buffers()
{
    texture = texture_block().buffer;
    composite = composite_block().buffer;
}

std::string writes_before_composite()
{
    const Block &block = composite_block();
    std::string first;
    for (std::size_t i = 0; i < block.slack_bytes; ++i) {
        if (block.slack[i] == slack_byte(i))
            continue;
        if (first.empty()) {
            const long before = static_cast<long>(block.slack_bytes - i);
            const long row = -((before + SCREEN_WIDTH - 1) / SCREEN_WIDTH);
            first = std::to_string(before) + (before == 1 ? " byte" : " bytes") +
                    " before composite (frame row " + std::to_string(row) + ", column " +
                    std::to_string(row * -SCREEN_WIDTH - before) + ")";
        }
        block.slack[i] = slack_byte(i);
    }
    return first;
}
