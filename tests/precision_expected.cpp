// What the precision view should show, for the page's test
// (tests/page/page_test.py), which has no exact arithmetic of its own:
//
//   precision_expected METHOD KEYS
//
// METHOD is I, F or M; KEYS as typed from start-up, '^' and 'v' for Up and
// Down (expected_precision.h). Prints the count, "OFF ACROSS FARTHEST", then
// the 200 x 200 view window's marks as one line of digits, row by row: 0 the
// exact texel, 1 another texel, 2 across the picture's edge.
#include <cstdio>
#include <string>

#include "expected_precision.h"

int main(int argc, char *argv[])
{
    const std::string method = argc == 3 ? argv[1] : "";
    if (method != "I" && method != "F" && method != "M") {
        std::fprintf(stderr, "usage: precision_expected I|F|M KEYS\n");
        return 2;
    }
    const Misses m = expected_misses(method[0], setting_after(argv[2]));
    std::printf("%d %d %d\n", m.off, m.across, m.farthest);
    for (const uint8_t mark : m.marks)
        std::putchar('0' + mark);
    std::putchar('\n');
    return 0;
}
