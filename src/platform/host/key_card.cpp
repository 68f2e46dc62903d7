/*
 * Lists the keys as rows of text with a style for each character, and draws them over a darkened
 * copy of the screen. card_to_rgb() turns the copy into pixels first, takes the rows from
 * key_card(), darkens the pixels and draws the glyphs last, so that the text keeps its full
 * brightness. The on/off flag is the one thing kept between calls; the drawing does not look at
 * it, so whether to draw is the caller's decision.
 */
#include "platform/host/key_card.h"

#include <algorithm>
#include <atomic>

#include "platform/host/key_table.h"
#include "platform/host/overlay_tint.h"
#include "platform/host/text_to_rgb.h"

namespace {

std::atomic<bool> shown{false};

constexpr int CARD_COLUMNS = vga::TEXT_COLUMNS;

// Text and style are cut to the same length, so that card_to_rgb() finds a style for every
// character it draws.
CardRow plain(const std::string &text, char style = CARD_PLAIN)
{
    return {text.substr(0, CARD_COLUMNS), std::string(std::min<size_t>(text.size(), CARD_COLUMNS), style)};
}

// Whether key is one of the words in marked (space apart).
bool marked_key(const std::string &marked, const std::string &key)
{
    // Whole words are compared, so that F is not found inside F12. The last word has no space
    // after it: find() gives npos, which min() turns into the end of the string.
    for (size_t at = 0; at < marked.size();) {
        const size_t end = std::min(marked.find(' ', at), marked.size());
        if (marked.compare(at, end - at, key) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// The row of the table, its keys in force marked.
CardRow key_row(const KeyRow &row, const std::string &marked)
{
    CardRow card = plain(key_line(row));
    const std::string keys = row.keys;
    for (size_t at = 0; at < keys.size();) {
        // key_line() puts one space before the keys, hence the 1 + at below: in "I, F, M" the F is
        // at 3 and its style at column 4.
        const size_t end = std::min(keys.find(", ", at), keys.size());
        if (marked_key(marked, keys.substr(at, end - at)))
            card.style.replace(1 + at, end - at, end - at, CARD_MARKED);
        at = end + 2;
    }
    return card;
}

// words broken at ", " into rows of the card, the first after "Now: ".
void add_words(std::vector<CardRow> &card, const std::string &words)
{
    const std::string indent = " Now: ";
    std::string row = indent;
    for (size_t at = 0; at < words.size();) {
        const size_t end = std::min(words.find(", ", at), words.size());
        const std::string part = words.substr(at, end - at) + (end < words.size() ? "," : "");
        // The 1 is the space between parts. On an 80-column card a row of 60 and a part of 19 make
        // 80, more than 79, so the part starts a new row. The first test keeps a part on a row
        // that holds just the indent; without it an overlong first part would leave an empty row
        // above it.
        if (row.size() > indent.size() && row.size() + 1 + part.size() > CARD_COLUMNS - 1) {
            card.push_back(plain(row));
            row = std::string(indent.size(), ' ');
        } else if (row.size() > indent.size()) {
            row += ' ';
        }
        row += part;
        at = end + 2;
    }
    card.push_back(plain(row));
}

// The screen's pixel darkened to a quarter around the card, to an eighth
// under it, so that the card reads on any picture and the picture shows
// through.
uint32_t darkened(uint32_t pixel) { return 0xFF000000u | (pixel >> 2 & 0x3F3F3F); }
// The mask clears the bits that the shift carries in from the channel above.
uint32_t under_card(uint32_t pixel) { return 0xFF000000u | (pixel >> 3 & 0x1F1F1F); }

} // namespace

void toggle_key_card()
{
    // A failed exchange reloads was, so two keyboards pressing F1 at once both count and neither
    // toggle is lost.
    for (bool was = shown.load(); !shown.compare_exchange_weak(was, !was);) {
    }
}
bool key_card_shown() { return shown.load(std::memory_order_relaxed); }

std::vector<CardRow> key_card(const ScreenCopy &copy)
{
    // In text mode, or before the program has said what it draws, the card is the bare list
    // without marks or a "Now:" part.
    const bool marks = copy.mode == vga::MODE_13H && !copy.view_words.empty();
    std::vector<CardRow> card;
    card.push_back(plain(marks ? " quilven: all keys (marked: in force now)" : " quilven: all keys", CARD_HEADING));
    for (const KeyRow &row : key_rows())
        card.push_back(key_row(row, marks ? copy.view_keys : ""));
    if (marks) {
        card.push_back(plain(""));
        add_words(card, copy.view_words);
    }
    return card;
}

Size card_picture_size(const ScreenCopy &copy)
{
    return {TEXT_WIDTH, copy.mode == vga::MODE_13H ? 2 * vga::FRAME_HEIGHT : text_height(copy.text)};
}

void card_to_rgb(const ScreenCopy &copy, const ConsoleFont &font, uint32_t *pixels, int pitch)
{
    const Size size = card_picture_size(copy);
    const auto row_of = [&](int y) {
        return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + y * pitch);
    };
    if (copy.mode == vga::MODE_13H) {
        // The frame into the top left quarter, then each pixel doubled from the bottom up.
        tinted_frame_to_rgb(copy, pixels, pitch);
        // The doubling works in place, so the order matters: row y goes to rows 2y and 2y + 1,
        // which are never above it, and the rows still to be read stay whole. Row 0 overwrites
        // itself, which is why x also runs from the right and the pixel is read before it is
        // written.
        for (int y = vga::FRAME_HEIGHT - 1; y >= 0; --y) {
            const uint32_t *from = row_of(y);
            uint32_t *top = row_of(2 * y), *bottom = row_of(2 * y + 1);
            for (int x = vga::FRAME_WIDTH - 1; x >= 0; --x) {
                const uint32_t pixel = from[x];
                top[2 * x] = top[2 * x + 1] = bottom[2 * x] = bottom[2 * x + 1] = pixel;
            }
        }
    } else {
        text_to_rgb(copy.text, font, pixels, pitch);
    }
    const std::vector<CardRow> card = key_card(copy);
    const int rows = static_cast<int>(card.size());
    // The row the card starts at: with 25 rows on the screen and 23 on the card, (25 - 23) / 2 =
    // 1. A card taller than the screen starts at row 0.
    const int top = std::max(0, (size.h / ConsoleFont::HEIGHT - rows) / 2);
    size_t widest = 0;
    for (const CardRow &row : card)
        widest = std::max(widest, row.text.size());
    // The card's box: its rows, and half a row and a column around them.
    const int box_top = top * ConsoleFont::HEIGHT - ConsoleFont::HEIGHT / 2;
    const int box_bottom = (top + rows) * ConsoleFont::HEIGHT + ConsoleFont::HEIGHT / 2;
    const int box_right = static_cast<int>(std::min<size_t>(widest + 1, CARD_COLUMNS)) * ConsoleFont::WIDTH;
    for (int y = 0; y < size.h; ++y) {
        uint32_t *out = row_of(y);
        const bool card_rows = y >= box_top && y < box_bottom;
        for (int x = 0; x < size.w; ++x)
            out[x] = card_rows && x < box_right ? under_card(out[x]) : darkened(out[x]);
    }
    // A row that would not fit whole above the bottom edge is left out, as its glyphs would be
    // written past the picture.
    for (size_t r = 0; r < card.size() && (top + static_cast<int>(r) + 1) * ConsoleFont::HEIGHT <= size.h; ++r) {
        const CardRow &row = card[r];
        for (int y = 0; y < ConsoleFont::HEIGHT; ++y) {
            uint32_t *out = row_of((top + static_cast<int>(r)) * ConsoleFont::HEIGHT + y);
            for (size_t c = 0; c < row.text.size(); ++c) {
                const uint8_t bits = font.glyph(static_cast<unsigned char>(row.text[c]))[y];
                const bool marked = row.style[c] == CARD_MARKED;
                const uint32_t ink = marked ? TEXT_PAPER : TEXT_INK;
                for (int x = 0; x < ConsoleFont::WIDTH; ++x) {
                    // The glyph's top bit is its leftmost pixel. Unmarked text leaves the darkened
                    // picture between its strokes, while a marked key fills its whole cell.
                    uint32_t &pixel = out[c * ConsoleFont::WIDTH + x];
                    if (bits & (0x80 >> x))
                        pixel = ink;
                    else if (marked)
                        pixel = TEXT_INK;
                }
            }
        }
    }
}
