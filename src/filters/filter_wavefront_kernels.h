// The filters' steps walked as wavefronts, for a file that has set its
// instruction set (see filter_wavefront.h). Bands of eight rows keep eight
// chains in flight; hyperlinear's writes two columns on take two columns of
// skew. The colour filters keep their rows' results in registers
// (filter_rows_in_registers.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters/filter_rows_in_registers.h"
#include "filters/filter_steps.h"
#include "filters/filter_wavefront.h"
#include "filters/nearest_color_memo.h"

namespace {

constexpr int WAVE_ROWS = 8;

inline void bilinear_wavefront()
{
    filter_wavefront<WAVE_ROWS, 1>([](unsigned char *p) { bilinear_step(p); });
}

inline void trilinear_wavefront()
{
    filter_wavefront<WAVE_ROWS, 1>([](unsigned char *p) { trilinear_step(p); });
}

inline void hyperlinear_wavefront()
{
    filter_wavefront<WAVE_ROWS, 2>([](unsigned char *p) { hyperlinear_step(p); });
}

// Rows in flight for the colour filters: fewer leave the lookups' latency
// showing, more spill the rows' values. Eight for GCC's x86 code, seven
// where V8 compiles the page build.
#if defined(__wasm__)
constexpr int COLOR_ROWS = 7;
#else
constexpr int COLOR_ROWS = 8;
#endif

// The centre and its right neighbour, one 16-bit load: the centre in the
// low byte.
inline unsigned centre_right(const unsigned char *p)
{
    uint16_t two;
    std::memcpy(&two, p, sizeof two);
    return two;
}

// Colour bilinear: a row hands on the address of its result's row of the
// table, the first operand of the next lookups (color_bilinear_step's
// four, each a quarter of the way toward one neighbour).
struct ColorBilinearRows {
    const unsigned char *matrix;

    using Value = const unsigned char *;
    struct Pair {
        std::size_t centre;
        Value right;
    };
    Value value_of(std::size_t index) const { return matrix + (index << 8); }
    Pair read(const unsigned char *p) const
    {
        const unsigned two = centre_right(p);
        return {two & 0xFFu, matrix + (two & 0xFF00u)}; // value_of(two >> 8)
    }
    Value step(Value left, Value up, Pair here, Pair below, unsigned char *p) const
    {
        std::size_t t = left[here.centre];
        t = here.right[t];
        t = up[t];
        t = below.right[t];
        p[0] = static_cast<unsigned char>(t);
        return value_of(t);
    }
};

template <int ROWS = COLOR_ROWS>
inline void color_bilinear_rows()
{
    ColorBilinearRows filter{palette_matrix};
    rows_in_registers<ROWS>(filter);
}

// The accurate filter: a row hands on its result's colour as one word, red,
// green and blue in its bytes 0, 1 and 2. Components are 0 to 63, so the
// four neighbours' sums (at most 252) stay within their bytes, and the
// averages of accurate_color_bilinear_step are taken on all three at once.
//
// It remembers its searches (nearest_color_memo.h): a target met again,
// in this pass or an earlier one, takes the answer found for it before (the
// key-Z frame of the sample has 3188 targets among its 39204 pixels, and a
// turn meets most of them again frame after frame). Each path keeps a memo
// of its own, so that every path's search is its own.
template <typename Search>
struct AccurateColorBilinearRows {
    PaletteColumns columns;
    uint32_t colors[256];
    NearestColorMemo &memo;
    Search search;

    AccurateColorBilinearRows(Search nearest, NearestColorMemo &answers) : memo(answers), search(nearest)
    {
        split_palette(columns);
        for (int k = 0; k < 256; ++k)
            colors[k] = uint32_t{columns.red[k]} | uint32_t{columns.green[k]} << 8 | uint32_t{columns.blue[k]} << 16;
        memo.keep_for(palette);
    }

    using Value = uint32_t;
    struct Pair {
        uint32_t centre, right;
    };
    Value value_of(std::size_t index) const { return colors[index]; }
    Pair read(const unsigned char *p) const
    {
        const unsigned two = centre_right(p);
        return {colors[two & 0xFFu], colors[two >> 8]};
    }
    Value step(Value left, Value up, Pair here, Pair below, unsigned char *p)
    {
        const uint32_t sum4 = left + here.right + up + below.right;
        const uint32_t target = ((((sum4 >> 2) & 0x3F3F3Fu) + here.centre) >> 1) & 0x7F7F7Fu;
        const int index = memo.nearest(static_cast<int>(target & 0xFF), static_cast<int>(target >> 8 & 0xFF),
                                       static_cast<int>(target >> 16), [this](int red, int green, int blue) {
                                           return search(columns, red, green, blue);
                                       });
        p[0] = static_cast<unsigned char>(index);
        return colors[index];
    }
};

template <typename Search>
inline void accurate_color_bilinear_rows(Search search, NearestColorMemo &memo)
{
    AccurateColorBilinearRows<Search> filter(search, memo);
    rows_in_registers<COLOR_ROWS>(filter);
}

} // namespace
