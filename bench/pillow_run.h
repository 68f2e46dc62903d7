// Runs pillow_peer.py, which times Pillow on the scene's texture at key Z and
// draws the window of each setting for the geometry check.
#pragma once
#include <array>
#include <string>

#include "scene.h"

struct PillowRun {
    bool ran = false;
    std::string note; // why it did not run, or how it was timed
    double ns_per_call = 0;
    std::array<Window, 2> windows; // in the order of settings()
};

// An empty python skips the peer. The texture and Pillow's windows pass
// through a temporary folder, removed after.
PillowRun run_pillow(const std::string &python, int repeats);
