// The libraries a user would pick for the same job: the scene's 256 x 256
// 8-bit texture turned and scaled into a 200 x 200 window with
// nearest-neighbour sampling. Each peer file registers itself; its timing
// runs at key Z beside FixedRotateScale.
#pragma once
#include <vector>

#include "scene.h"

// The view-window geometry as an affine map, in double, from window pixel
// (x, y) to the texture position it samples: u = ux x + uy y + u0 and
// v = vx x + vy y + v0. Pixel (100, 100) samples (128, 128).
struct Affine {
    double ux, uy, u0;
    double vx, vy, v0;
};
Affine window_to_texture(const ViewState &view);

// The same map for a library that samples at pixel centres (x + 1/2, y + 1/2).
Affine from_pixel_centres(const Affine &map);

// Fills the window for view from the scene's texture; returns how many
// pixels the library produced to do so.
using PeerDraw = long (*)(const ViewState &view, Window &window);

struct Peer {
    const char *id;    // benchmark and CSV name
    const char *label; // as the tables show it
    const char *how;   // how the call differs from filling the window, if it does
    PeerDraw draw;
};

const std::vector<Peer> &peers();
bool register_peer(const Peer &peer); // at static initialisation; registers peer/<id>
