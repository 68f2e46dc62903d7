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

// Of the frame Z draws (scale 0.5, angle 1.570795: the frame that reads Z),
// the view-window pixels each method puts off the exact texel, by method
// (METHOD_FIXED, METHOD_FLOAT, METHOD_MATHEMATICAL), on the path this run
// has chosen: the precision view's count (display/precision_view.h).
using MethodsOff = std::array<int, 3>;
MethodsOff pixels_off_at_z();

// The rows measured, one a line: the figure, how many times the 486's it
// is, and the share of pixels off of its method (filtered rows: I's);
// empty when none was.
std::string machine_rates_text(const MachineRates &rates, const MethodsOff &off);
