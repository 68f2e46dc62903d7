// The emulated PC as a whole. It powers on at the program's first call into
// the platform (the text-mode reset at the very start of main) and powers off
// when the process ends: the timer stops, the display shows the last screen
// and closes, the terminal is put back and stdout is the process's own again.
#pragma once
#include <memory>

#include "platform/machine/pit.h"
#include "platform/host/console.h"
#include "platform/host/process_edges.h"
#include "platform/host/scanout.h"
#include "platform/host/settings.h"
#include "platform/host/stdin_keys.h"
#include "platform/host/video_backend.h"

struct PC {
    PC();
    ~PC();

    ProcessEdges edges; // first: descriptors and signals before anything opens a file
    Settings settings;
    Scanout scanout;
    Console console{scanout};
    StdinKeys keys;
    std::unique_ptr<VideoBackend> video; // reads scanout on a thread of its own
    Pit pit;                             // last, so it stops first
};

PC &pc();
