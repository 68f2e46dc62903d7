#include "driver/frame_pace.h"

#include "display/frame_timer.h"
#include "driver/closing_rates.h"
#include "platform/services/dpmi.h"
#include "platform/services/pace_setting.h"
#include "platform/services/ports.h"
#include "platform/services/uclock.h"

namespace {

constexpr unsigned INPUT_STATUS = 0x3DA;
constexpr unsigned VERTICAL_RETRACE = 0x08;
constexpr int64_t MILLI = 1000;

} // namespace

FramePace::FramePace() : work_started_(uclock()), pace_(pace_setting()), pace_started_(work_started_) {}

// Unpaced, the next frame's work starts at this frame's end: one reading
// of the clock (the page's costs a call out to the browser).
void FramePace::frame_end(const ViewState &view)
{
    const int64_t end = uclock();
    working_ += end - work_started_;
    if (view.pace != pace_) {
        pace_ = view.pace;
        pace_started_ = work_started_;
        frames_at_pace_ = 0;
        pace_changed_ = true;
    }
    ++frames_at_pace_;
    due_known_ = view.pace == PACE_486 && due_known_;
    if (view.pace == PACE_OFF) {
        work_started_ = end;
        return;
    }
    if (view.pace == PACE_DISPLAY)
        wait_for_retrace();
    else
        wait_486(view);
    work_started_ = uclock();
}

int32_t FramePace::unpaced_rate(int32_t frames)
{
    const int64_t working = working_;
    working_ = 0;
    return working > 0 ? static_cast<int32_t>(frames * UCLOCKS_PER_SEC / working) : 0;
}

int32_t FramePace::paced_rate(const ViewState &view, int32_t frames)
{
    const bool changed = pace_changed_ || view.pace != pace_;
    pace_changed_ = false;
    if (!changed)
        return frames;
    const int64_t since = uclock() - pace_started_;
    if (view.pace != pace_ || since < UCLOCKS_PER_SEC / 2)
        return -1;
    return static_cast<int32_t>(frames_at_pace_ * UCLOCKS_PER_SEC / since);
}

// A retrace under way began before this frame was done: the next one.
void FramePace::wait_for_retrace()
{
    while (inp(INPUT_STATUS) & VERTICAL_RETRACE) {
    }
    while (!(inp(INPUT_STATUS) & VERTICAL_RETRACE)) {
    }
}

// Frames fall due the 486's frame time apart on the tick count; a frame
// later than a whole frame time starts the count afresh rather than
// hurrying the frames after it.
void FramePace::wait_486(const ViewState &view)
{
    const int64_t step = static_cast<int64_t>(TICKS_PER_SECOND * MILLI / rate_486(view));
    const int64_t now = timer_ticks * MILLI;
    due_ = due_known_ && due_ + step >= now ? due_ + step : now;
    due_known_ = true;
    while (timer_ticks * MILLI < due_)
        dpmi_release_time_slice();
}
