// Every key a user can press, in one table: the program's keys as its loop
// reads them, then the displays' own (which never reach the loop). --help
// lists it, the key card (F1) shows it, and README's Keys table names the
// same keys in the same order.
#pragma once
#include <span>
#include <string>

struct KeyRow {
    const char *keys;   // the keys as the user reads them, ", " between those of one row
    const char *effect; // what they do, short enough for one 80-column line beside them
    bool display;       // a display's own key, as against the program's
};

std::span<const KeyRow> key_rows();

// A row as --help and the card print it: the keys in a column of their own.
constexpr int KEY_COLUMN = 12;
std::string key_line(const KeyRow &row);
