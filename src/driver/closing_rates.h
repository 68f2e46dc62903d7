// The frame rates of the closing text: which method and filter each figure
// is for, what the 486 ran, and this run's own figures in the same layout.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/view_state.h"

constexpr int CLOSING_ROWS = 7; // I, F, M; I with grayscale bilinear, trilinear, hyperlinear; colour bilinear

// The closing text's row the view runs, or -1 (W, F or M with a filter, the
// accurate colour filter).
int closing_row(const ViewState &view);

// The frames a second the 486 of the closing text ran the view at: its own
// figure for a closing row, else an estimate (closing_rates.cpp says how).
double rate_486(const ViewState &view);

// The best whole-second count of each row this run measured, 0 for none.
using MachineRates = std::array<int32_t, CLOSING_ROWS>;

// 84000 as "84 000", as the window's title and the rates below write it.
std::string grouped(int64_t n);

// The rows measured, one a line: the figure, and how many times the 486's
// it is; empty when none was.
std::string machine_rates_text(const MachineRates &rates);
