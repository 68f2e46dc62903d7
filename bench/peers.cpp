/*
 * Turns a view into the affine map the peer libraries take, and keeps the list of peers that their
 * files fill during static initialisation. Registering a peer also creates its benchmark, whose
 * name the peer table later looks up.
 */
#include "peers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "transform/view_window.h"

Affine window_to_texture(const ViewState &view)
{
    const double angle = view.angle, scale = view.scale;
    const double c = scale * std::cos(angle), s = scale * std::sin(angle);
    return {c, -s, 128 - VIEW_CENTRE * (c - s), s, c, 128 - VIEW_CENTRE * (s + c)};
}

// Unscaled and unturned, u0 goes from 28 to 27.5, so the centre at 0.5 still samples 28.
Affine from_pixel_centres(const Affine &map)
{
    Affine centred = map;
    centred.u0 -= (map.ux + map.uy) / 2;
    centred.v0 -= (map.vx + map.vy) / 2;
    return centred;
}

namespace {

std::vector<Peer> &registry()
{
    // A local static is built on first use, so a peer file may register before this file's own
    // statics are initialised.
    static std::vector<Peer> all;
    return all;
}

void peer_frame(benchmark::State &state, PeerDraw draw)
{
    prepare_scene();
    const ViewState view = key_z().view;
    Window window;
    long pixels = 0;
    for (auto _ : state) {
        pixels = draw(view, window);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // items per second = windows per second
    state.counters["output_pixels"] = static_cast<double>(pixels);
    state.SetLabel(sample_name());
}

} // namespace

const std::vector<Peer> &peers() { return registry(); }

bool register_peer(const Peer &peer)
{
    registry().push_back(peer);
    benchmark::RegisterBenchmark((std::string("peer/") + peer.id).c_str(), peer_frame, peer.draw);
    return true;
}
