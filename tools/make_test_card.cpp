// Writes the test card as an 8-bit BMP: make_test_card samples/testcard.bmp
#include <cstdio>
#include <exception>

#include "bmp_writer.h"
#include "test_card.h"

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s out.bmp\n", argv[0]);
        return 2;
    }
    try {
        write_bmp(argv[1], make_test_card());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
