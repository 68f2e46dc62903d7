// The emulated PC as a whole. It powers on at the program's first call into
// the platform (the text-mode reset at the very start of main) and powers off
// when the process ends: the timer stops, the window closes and the terminal
// is put back.
#pragma once
#include <memory>

#include "platform/machine/pit.h"
#include "platform/host/process_edges.h"
#include "platform/host/settings.h"
#include "platform/host/stdin_keys.h"
#include "platform/host/video_backend.h"

struct PC {
    PC();
    ~PC();

    ProcessEdges edges; // first: descriptors and signals before anything opens a file
    Settings settings;
    StdinKeys keys;
    std::unique_ptr<VideoBackend> video;
    Pit pit; // last, so it stops first
};

PC &pc();
