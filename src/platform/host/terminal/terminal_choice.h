// Which picture a terminal display sends: what QUILVEN_TERMINAL asks for,
// or (auto) what the terminal says it can show when asked, with what its
// environment says where it cannot be asked.
#pragma once
#include <memory>
#include <string>

#include "platform/host/settings.h"
#include "platform/host/stdin/stdin_keys.h"
#include "platform/host/terminal/terminal_picture.h"

enum class TerminalKind { BLOCKS, SIXEL, KITTY };

struct TerminalChoice {
    TerminalKind kind;
    bool direct_colour; // 24-bit colour for the symbols, else the 256-colour palette
    bool aspect;        // QUILVEN_ASPECT: 4:3, or square pixels
    bool silent;        // asked at start-up, the terminal did not answer
    TerminalSize size;  // the terminal's own report; where it has none, 80 x 24 cells of 10 x 20 pixels
    bool whole_on_slow_link = false; // QUILVEN_SLOW_LINK=whole
};

// Asks the terminal (when standard input is the terminal), reads the
// environment, and says in a display note what it could not follow. Where
// the environment does not announce 24-bit colour, the terminal is asked
// whether it takes it.
TerminalChoice choose_terminal(const Settings &settings, StdinKeys &keys);

// What the terminal's answers to the display's questions (a kitty graphics
// query, the cell size, the device attributes) say it shows best, and the
// cell size in pixels they give (0 x 0 when none).
TerminalKind kind_from_answers(const std::string &answers);
// Whether they say that a direct colour set was taken as it was.
bool direct_colour_from_answers(const std::string &answers);
void cell_size_from_answers(const std::string &answers, int &cell_w, int &cell_h);

std::unique_ptr<TerminalPicture> make_terminal_picture(const TerminalChoice &choice);
