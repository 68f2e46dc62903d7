// The overlay's glyphs as text art, one string per pixel row.
#include "display/fps_overlay.h"

#include <cstddef>

namespace {

// The art without the string's terminating zero.
template <size_t N>
constexpr std::array<unsigned char, N - 1> text_art(const char (&art)[N])
{
    std::array<unsigned char, N - 1> bytes{};
    for (size_t i = 0; i + 1 < N; ++i)
        bytes[i] = static_cast<unsigned char>(art[i]);
    return bytes;
}

} // namespace

// Every digit leaves its bottom row and leftmost column blank, which spaces
// the digits of a number.
// clang-format off
constinit std::array<unsigned char, 640> charset = text_art(
    // 0
    "  ##### "
    " #     #"
    " #     #"
    " #     #"
    " #     #"
    " #     #"
    "  ##### "
    "        "
    // 1
    "     ## "
    "      # "
    "      # "
    "      # "
    "      # "
    "      # "
    "     ###"
    "        "
    // 2
    "   #### "
    "  #    #"
    "       #"
    "    ### "
    "   #    "
    "  #    #"
    "  ##### "
    "        "
    // 3
    "  ##### "
    " #     #"
    "       #"
    "   #### "
    "       #"
    " #     #"
    "  ##### "
    "        "
    // 4
    "    ##  "
    "   # #  "
    "  #  #  "
    " ###### "
    "     #  "
    "     #  "
    "    ### "
    "        "
    // 5
    " #######"
    " #      "
    " #      "
    " ###### "
    "       #"
    " #     #"
    "  ##### "
    "        "
    // 6
    "  ##### "
    " #      "
    " #      "
    " ###### "
    " #     #"
    " #     #"
    "  ##### "
    "        "
    // 7
    "  ######"
    " #     #"
    "      # "
    "     #  "
    "    #   "
    "    #   "
    "    #   "
    "        "
    // 8
    "  ##### "
    " #     #"
    " #     #"
    "  ##### "
    " #     #"
    " #     #"
    "  ##### "
    "        "
    // 9
    "  ##### "
    " #     #"
    " #     #"
    "  ######"
    "       #"
    "      # "
    "  ####  "
    "        ");

constinit const std::array<unsigned char, 192> fpsset = text_art(
    " ###### ######   ####   "
    " #      #     # #    #  "
    " #      #     # #       "
    " #####  ######   ####   "
    " #      #            #  "
    " #      #            #  "
    " #      #       #    #  "
    " #      #        ####   ");
// clang-format on
