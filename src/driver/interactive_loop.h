#pragma once

#include "driver/closing_rates.h"

// The graphics phase: frames until ESC. Leaves the screen in mode 13h.
// Returns the best whole-second count of each closing-text row run for a
// whole second with pace off at Z's setting.
MachineRates interactive_loop();
