// The emulated PC as a whole. It powers on at the program's first call into
// the platform (the text-mode reset at the very start of main) and powers off
// when the process ends: the timer stops, the display shows the last screen
// and closes, the terminal is put back and stdout is the process's own again.
// In a browser page the page is display and keyboard at once, and the timer,
// having no thread there, ticks from the keyboard poll.
#pragma once
#include <memory>

#include "platform/machine/pit.h"
#include "platform/host/console.h"
#include "platform/host/process_edges.h"
#include "platform/host/scanout.h"
#include "platform/host/settings.h"
#include "platform/host/stdin_keys.h"
#include "platform/host/video_backend.h"

#ifdef __EMSCRIPTEN__
constexpr bool PAGE_HOST = true;
#else
constexpr bool PAGE_HOST = false;
#endif

struct PC {
    PC();
    ~PC();

    ProcessEdges edges; // first: descriptors and signals before anything opens a file
    Settings settings;
    Scanout scanout;
    Console console{scanout};
    std::unique_ptr<StdinKeys> keys;     // none in a page
    std::unique_ptr<VideoBackend> video; // reads scanout on a thread of its own, or at a page's turn
    Pit pit{PAGE_HOST ? Pit::Drive::POLLS : Pit::Drive::OWN_THREAD}; // last, so it stops first
};

PC &pc();
