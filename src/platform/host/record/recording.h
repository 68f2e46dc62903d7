// One recording being made: the pictures a display hands it wait in a
// bounded queue, and a thread of its own encodes them (host/gif/) and
// writes the GIF as it goes, so that neither the loop nor the display ever
// waits for the encoder. A picture that finds the queue full is lost, and
// counted. The file follows QUILVEN_RECORD's path by the rules of every
// file written by path (path_output.h: a regular file replaced when the
// recording is complete, a FIFO or device written into as it goes), or,
// without a path, takes the first free quilven-NNNN.gif in the current
// folder once complete, never replacing one. At the size limit the
// recording ends, complete, with a note; a disk that fills (or any failed
// write) ends it with a message, leaving no part of it behind, and the run
// goes on, to status 2 at its normal end.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/machine/vga.h"

class Recording {
public:
    using Clock = std::chrono::steady_clock;

    // Into path, or the first free quilven-NNNN.gif where path is empty; at
    // most limit bytes.
    Recording(const std::string &path, uint64_t limit);
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;
    ~Recording(); // waits until it is written

    // A picture (64000 indices and the DAC) a display shows from when on,
    // loop_frames frames into the graphics mode (0 where not known).
    void offer(const uint8_t *screen, const vga::Dac &dac, uint64_t loop_frames, Clock::time_point when);
    // The recording ends at when, and is written; no picture comes after.
    void end(Clock::time_point when);
    bool written() const { return written_.load(); } // its thread has finished

private:
    struct Shown {
        std::array<uint8_t, vga::FRAME_BYTES> screen;
        vga::Dac dac;
        uint64_t loop_frames;
        uint64_t lost_before; // pictures lost since the one queued before
        Clock::time_point when;
    };
    void run();

    const std::string path_;
    const uint64_t limit_;
    std::mutex lock_;
    std::condition_variable more_;
    std::vector<Shown> queue_; // a ring: count_ pictures from first_ on
    size_t first_ = 0, count_ = 0;
    std::optional<Clock::time_point> end_;
    bool closed_ = false; // no more pictures taken: ended, failed or full
    uint64_t lost_ = 0, lost_since_ = 0; // all lost, and since the last queued
    std::atomic<bool> written_{false};
    std::thread thread_; // last: starts when the rest is there
};
