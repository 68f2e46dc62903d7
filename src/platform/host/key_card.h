// The key card: every key (key_table.h) on a card that a display shows over
// its picture while F1 has it on. A display draws it over its own copy of
// the screen, never into the PC's screen memory, so that screenshots and the
// pictures stay the program's. Each keyboard takes F1 for it: F1 reaches the
// key buffer as no key at all. The card marks what the program says is in
// force (ScreenCopy::view_keys and view_words) while it draws frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/console_font.h"
#include "platform/host/picture_layout.h"
#include "platform/host/scanout.h"

// F1, from any keyboard's thread; a display reads it at each refresh.
void toggle_key_card();
bool key_card_shown();

// At the start prompt, where a display says how to get the card.
constexpr char KEY_CARD_HINT[] = "F1: all keys";

// One row of the card: its text (at most 80 characters) and, character by
// character, how it is drawn.
constexpr char CARD_PLAIN = ' ', CARD_HEADING = 'h', CARD_MARKED = 'm';
struct CardRow {
    std::string text;
    std::string style; // CARD_* for each character of text
    bool operator==(const CardRow &) const = default;
};

// The card for what copy shows: the keys, the ones in force marked, and
// what the program says it draws, in words.
std::vector<CardRow> key_card(const ScreenCopy &copy);

// The card over the screen as 0xAARRGGBB pixels, for the window and the
// page: the screen at the text screen's width (mode 13h doubled to 640 x
// 400, the text screen as it is) darkened to a quarter, and the card's rows
// over it in the middle in the console font, in the text screen's light
// grey, the marked keys dark on light.
Size card_picture_size(const ScreenCopy &copy);
void card_to_rgb(const ScreenCopy &copy, const ConsoleFont &font, uint32_t *pixels, int pitch);
