#include "image/rle8.h"

#include <cstring>

namespace {

// The second byte after a zero count.
constexpr int END_OF_LINE = 0, END_OF_BITMAP = 1, DELTA = 2;

struct Cursor {
    unsigned char *pixels;
    uint64_t width;
    size_t stride;
    uint64_t x = 0, y = 0; // y is below the last row whenever put() runs

    // Up to count copies of index from x on, as many as the row has room for.
    void put(int index, uint64_t count)
    {
        if (x < width)
            std::memset(pixels + stride * y + x, index, count < width - x ? count : width - x);
        x += count;
    }
};

// An absolute run of count indices, padded to an even length; false when the
// file ends inside it.
bool absolute_run(BmpFile &file, Cursor &at, int count)
{
    for (int i = 0; i < count; ++i) {
        const int index = read_byte(file);
        if (index < 0)
            return false;
        at.put(index, 1);
    }
    return count % 2 == 0 || read_byte(file) >= 0;
}

} // namespace

uint64_t decode_rle8(BmpFile &file, unsigned char *pixels, uint64_t width, size_t stride, uint64_t rows)
{
    Cursor at{pixels, width, stride};
    while (at.y < rows) {
        const int count = read_byte(file);
        const int code = read_byte(file);
        if (count < 0 || code < 0)
            break;
        if (count > 0) {
            at.put(code, static_cast<uint64_t>(count));
        } else if (code == END_OF_LINE) {
            at.x = 0;
            ++at.y;
        } else if (code == END_OF_BITMAP) {
            return rows;
        } else if (code == DELTA) {
            const int dx = read_byte(file);
            const int dy = read_byte(file);
            if (dx < 0 || dy < 0)
                break;
            at.x += static_cast<uint64_t>(dx);
            at.y += static_cast<uint64_t>(dy);
        } else if (!absolute_run(file, at, code)) {
            break;
        }
    }
    // Past the last row, or the file ended: the row it ended in counts when full.
    const uint64_t reached = at.y + (at.x >= width ? 1 : 0);
    return reached < rows ? reached : rows;
}
