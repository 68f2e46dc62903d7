// The emulated PC as a whole. It powers on at the program's first call into
// the platform (the text-mode reset at the very start of main) and powers off
// when the process ends: the timer stops, the display shows the last screen
// and closes, the terminal is put back and stdout is the process's own again.
//
// The services reach the host through the PC's calls below, each the one
// place where what it does happens:
// - frame_end: the program's frame boundary (the poll behind kbhit, once a
//   frame): video memory holds a whole frame for the scanout to hand over,
//   the timer raises the ticks due where it has no thread of its own, and a
//   display on the program's thread (a page) takes its turn; a poll that
//   waits (in text mode: the start prompt) tells the scanout the program
//   waits for a key;
// - poll_keyboards: the keyboards that are no display's (standard input),
//   and what the end of all keys means;
// - set_video_mode: the BIOS mode set, with what leaving graphics brings
//   (the screenshot, a display handing the terminal back, the notes again);
// - read_port: a port read, where a page takes its turn while the program
//   polls the retrace; elsewhere the host's thread rests before it while
//   the answer would stay the same, reading standard input meanwhile;
// - halt: the CPU at rest until the timer's next interrupt (standard input
//   read after it).
// When the window is the only console (standard input at its end and
// standard output no terminal, as from a desktop launcher), power-off in
// text mode first holds the
// program's last text on the window's screen until a key or the close
// button, saying so on its last line.
// Two more answer without powering it on (at the end of this file).
// In a browser page the page is display and keyboard at once, and the timer,
// having no thread there, ticks at the frame's end.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/host/console.h"
#include "platform/host/host_memory.h"
#include "platform/host/picture_decoder.h"
#include "platform/host/process_edges.h"
#include "platform/host/scanout.h"
#include "platform/host/settings.h"
#include "platform/host/stdin/stdin_keys.h"
#include "platform/host/video_backend.h"

#ifdef __EMSCRIPTEN__
constexpr bool PAGE_HOST = true;
#else
constexpr bool PAGE_HOST = false;
#endif

struct PC {
    PC();
    ~PC();

    // The end of a frame, or of one round of waiting for a key: a display on
    // the program's thread may wait up to wait_ms for keys there; true when
    // it did the waiting.
    bool frame_end(int wait_ms);
    // Standard input's keys into the key buffer, waiting up to timeout_ms
    // where no display did; when no more keys can come, ESC.
    void poll_keyboards(int timeout_ms, bool display_waited);
    void set_video_mode(uint8_t mode);
    uint8_t read_port(uint16_t port);
    void halt();

private:
    bool clears_terminal() const; // a text-mode set clears standard output's terminal
    void hold_last_text();
    void read_while_waiting();
    void rest_while_status_holds();
    std::chrono::steady_clock::time_point last_waiting_read_{};

public:

    ProcessEdges edges; // first: descriptors and signals before anything opens a file
    Settings settings;
    Scanout scanout;
    Console console{scanout};
    std::unique_ptr<StdinKeys> keys;     // none in a page
    std::unique_ptr<VideoBackend> video; // reads scanout on a thread of its own, or at a page's turn
};

PC &pc();

// What the services ask of the host without powering the PC on: the host's
// memory (host_memory.h), decoding a picture file (picture_decoder.h), and
// that the file open on fd is the program's picture, which no screenshot may
// replace (host/screenshot/).
void keep_from_screenshots(int fd);
