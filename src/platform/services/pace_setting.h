// The frame loop's pace the PC's settings start it with (QUILVEN_PACE).
#pragma once

enum PaceSetting : unsigned { PACE_OFF = 0, PACE_DISPLAY = 1, PACE_486 = 2, PACE_COUNT = 3 };

PaceSetting pace_setting();
