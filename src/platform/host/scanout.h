// How a display sees the card. A monitor reads video memory whenever it
// refreshes; here that would race the program, which writes the frame buffer
// and the DAC without a lock. So a display asks, and the program's thread
// hands over a copy at the next frame boundary (PC::frame_end, at the keyboard poll the frame
// loop makes once a frame), when the frame buffer holds one whole frame:
// 64000 + 768 bytes under a short lock, once per request, so at most once a
// display's refresh, and nothing but a count while no display asks. Text mode's
// screen is written by the BIOS teletype alone, under the same lock, so each
// change is handed over as it is made. The display converts and shows the
// copy on its own thread and its own time.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/frame_overlay.h"
#include "platform/host/refresh_bell.h"
#include "platform/machine/vga.h"

// What the program handed to show over a frame (frame_overlay.h): its
// routine and data as they came with the frame, and once the scanout's take
// has run the routine on the display's side, a FrameTint for each of the
// frame's pixels (none at all when it had no routine) and the words.
struct FrameOverlay {
    FrameOverlayRoutine routine = nullptr;
    std::vector<uint8_t> data;
    std::vector<uint8_t> tint; // vga::FRAME_BYTES, row-major, or empty
    std::string words;
};

// The screen as the card had it at one moment.
struct ScreenCopy {
    uint8_t mode = vga::MODE_TEXT;
    std::array<uint8_t, vga::FRAME_BYTES> frame{}; // mode 13h
    vga::Dac dac{};
    uint8_t mask = 0xFF;
    vga::TextScreen text{}; // mode 03h
    std::string title;      // what the program last said it is doing (set_title)
    // What the program last said is in force (set_view_keys): its keys in
    // force, space apart, and the view in words; for the key card.
    std::string view_keys, view_words;
    bool waiting_for_key = false; // text mode: the program waits for a key (the start prompt)
    // The frames the loop has ended since the mode set (a recording tells
    // from them how many frames each picture shown stands for).
    uint64_t loop_frames = 0;
    FrameOverlay overlay;         // mode 13h
};

// The title a display gives its window or tab: the program's name, and
// while graphics mode is on what the program last said it is doing; at the
// start prompt, how to get the key card (key_card.h).
constexpr char DISPLAY_NAME[] = "quilven";
std::string display_title(const ScreenCopy &copy);
// What the program says it is doing, and what its overlay counts after it.
std::string program_words(const ScreenCopy &copy);

class Scanout {
public:
    using Clock = std::chrono::steady_clock;

    Scanout(); // publishes the power-on screen

    // The program's thread.
    void frame_end();                            // a whole frame is in video memory: hand it over if asked
    void set_mode(uint8_t mode);                 // the BIOS mode set
    void write_text(const char *text, size_t n); // the BIOS teletype, byte by byte
    void set_title(const char *title);
    void set_view_keys(const char *keys, const char *words);
    // Whether a display waits for the frame now in video memory. The frame
    // end after a yes hands it over, with the overlay handed in between;
    // after a no it hands over nothing, and the program asks again at the
    // next frame (a display that asks meanwhile waits for that one). Without
    // the question, a frame end hands over whatever a display asked for.
    bool wants_frame();
    // The overlay for the frame a yes has been said for; data stays as it
    // is until the frame end, which copies it.
    void hand_overlay(FrameOverlayRoutine routine, const uint8_t *data, size_t size);
    // The program polls the keyboard in text mode: it waits for a key, on
    // the text screen (the start prompt). Published once, up to the next
    // mode set or text.
    void waiting_for_key();
    void last_picture(); // power-off: the screen as it is, asked for or not

    // A display's thread. Waits until `until` at most for a screen newer than
    // the one `seen` counts, asking for one in mode 13h; true when copy and
    // seen have been brought up to date.
    bool take(ScreenCopy &copy, uint64_t &seen, Clock::time_point until);
    // A display's thread, as its refresh starts: asks for the frame (in mode
    // 13h) and starts the card's vertical retrace, in that order, so that a
    // program waiting for the retrace hands over the frame it waited with.
    void refresh();
    // Rings at each refresh, after the retrace has started: the program's
    // thread rests on it.
    RefreshBell &refreshes() { return bell_; }

private:
    void publish(); // the current mode's screen, with lock_ held
    // The program's thread only: its answer to wants_frame for this frame
    // end, and the overlay it handed for it.
    enum class Wanted { NOT_ASKED, YES, NO } wanted_ = Wanted::NOT_ASKED;
    FrameOverlayRoutine overlay_routine_ = nullptr;
    const uint8_t *overlay_data_ = nullptr;
    size_t overlay_size_ = 0;

    std::mutex lock_;
    std::condition_variable published_;
    std::atomic<bool> asked_{false}; // read without the lock by every frame_end
    ScreenCopy latest_;
    uint64_t serial_ = 0; // screens published so far
    uint64_t frames_ = 0; // frame ends since the mode set: the program's thread's
    std::string title_, view_keys_, view_words_;
    bool waiting_ = false;
    RefreshBell bell_;
};
