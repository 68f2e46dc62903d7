// The frame loop's pace: at the end of each frame the loop waits, as a DOS
// program does, for the display's vertical retrace (the status register's
// bit 3) or for the timer's ticks to reach the 486's time for the frame; or
// not at all. It counts the time frames spend working, not waiting, for
// the rate the loop would run unpaced.
#pragma once
#include <cstdint>

#include "common/view_state.h"

class FramePace {
public:
    FramePace();
    void frame_end(const ViewState &view); // the frame's work is done: wait as the view's pace says
    // At the second mark: the frames a second that the second's frames
    // would have run unpaced; starts the next second's count.
    int32_t unpaced_rate(int32_t frames);
    // At the second mark: the frames a second the view's pace ran, from the
    // second's count; in a second whose pace changed, from the frames since
    // the change and the time since it, or -1 when that was under half a
    // second, too short to tell.
    int32_t paced_rate(const ViewState &view, int32_t frames);

private:
    void wait_for_retrace();
    void wait_486(const ViewState &view);

    int64_t work_started_;  // uclock when the frame's work began
    int64_t working_ = 0;   // uclocks worked this second
    int64_t due_ = 0;       // 486 pace: the tick the next frame is due at, in thousandths
    bool due_known_ = false; // the 486 pace ran the frame before
    unsigned pace_;          // the pace the last frame ran at
    int64_t pace_started_;   // uclock when it began
    int32_t frames_at_pace_ = 0;
    bool pace_changed_ = false; // this second
};
