// The key card (platform/host/key_card.h) as the terminal's own text: its
// rows in the middle of the cells given, as a box of text cells in the
// terminal's colours, the heading bold and the keys in force in reverse
// video; rows and columns the terminal lacks are left out.
#pragma once
#include <string>
#include <vector>

#include "platform/host/key_card.h"

void append_card_cells(const std::vector<CardRow> &card, int cols, int rows, std::string &out);
