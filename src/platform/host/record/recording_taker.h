// Headless, nothing shows the pictures and nothing takes them from the
// scanout. While a recording wants them (QUILVEN_RECORD), this thread takes
// them as a display would, 70 times a second by the clock, and starts the
// card's vertical retrace with each, as a monitor's refresh does: a loop
// paced to the display draws one frame for each picture recorded.
#pragma once
#include <atomic>
#include <functional>
#include <thread>

#include "platform/host/scanout.h"

class RecordingTaker {
public:
    // wanted says, at each refresh, whether a recording waits for pictures.
    RecordingTaker(Scanout &screen, std::function<bool()> wanted);
    RecordingTaker(const RecordingTaker &) = delete;
    RecordingTaker &operator=(const RecordingTaker &) = delete;
    ~RecordingTaker();

private:
    void run();

    Scanout &screen_;
    std::function<bool()> wanted_;
    std::atomic<bool> stopping_{false};
    std::thread thread_; // last: starts when the rest is there
};
