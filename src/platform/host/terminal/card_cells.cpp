/*
 * Appends the card to out row by row: a cursor move, then exactly width characters, padded with
 * spaces so that whatever lay under the box is overwritten.
 */
#include "platform/host/terminal/card_cells.h"

#include <algorithm>

#include "platform/host/terminal/terminal_picture.h"

namespace {

// Each sequence begins with 0, a reset, so bold or reverse video never carries over into the next
// style.
const char *style_sequence(char style)
{
    switch (style) {
    case CARD_HEADING: return "\033[0;1m";
    case CARD_MARKED: return "\033[0;7m";
    default: return "\033[0m";
    }
}

} // namespace

void append_card_cells(const std::vector<CardRow> &card, int cols, int rows, std::string &out)
{
    size_t widest = 0;
    for (const CardRow &row : card)
        widest = std::max(widest, row.text.size());
    // A blank row above and below and a column on the right, where there is room.
    const int width = std::min(static_cast<int>(widest) + 1, cols);
    const int height = std::min(static_cast<int>(card.size()) + 2, rows);
    const int left = (cols - width) / 2, top = (rows - height) / 2;
    for (int r = 0; r < height; ++r) {
        append_cursor_to(out, left, top + r);
        // Ten card rows on 25 give height 12: r = 0 and r = 11 fall outside the card and stay
        // blank. On 11 rows the card starts at r = 0, keeping only the blank below.
        const int at = r - (height == static_cast<int>(card.size()) + 2 ? 1 : 0);
        const CardRow empty;
        const CardRow &row = at >= 0 && at < static_cast<int>(card.size()) ? card[static_cast<size_t>(at)] : empty;
        char style = 0;
        for (int c = 0; c < width; ++c) {
            const bool inside = c < static_cast<int>(row.text.size());
            // style is indexed like text, so it must be at least as long.
            const char next = inside ? row.style[static_cast<size_t>(c)] : CARD_PLAIN;
            if (next != style) {
                out += style_sequence(next);
                style = next;
            }
            out += inside ? row.text[static_cast<size_t>(c)] : ' ';
        }
    }
    out += "\033[0m";
}
