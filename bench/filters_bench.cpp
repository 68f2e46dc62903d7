// One pass of each post-filter over the frame drawn at key Z on every path
// this CPU runs, the one-time
// computation of the blend table, and the nearest-colour search alone on
// each of its paths.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "filters/filters.h"
#include "filters/nearest_color.h"
#include "scene.h"
#include "transform/rotate_scale.h"

namespace {

// composite holding the key-Z frame, drawn once.
const std::vector<unsigned char> &z_frame()
{
    static const std::vector<unsigned char> frame = [] {
        prepare_scene();
        FixedRotateScale(key_z().view.scale, key_z().view.angle);
        return std::vector<unsigned char>(composite, composite + COMPOSITE_BYTES);
    }();
    return frame;
}

void one_pass(benchmark::State &state, void (*filter)())
{
    const std::vector<unsigned char> &frame = z_frame();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(composite, frame.data(), COMPOSITE_BYTES);
        state.ResumeTiming();
        filter();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // items per second = passes per second
    state.SetLabel(sample_name());
}

void setup_matrix_once(benchmark::State &state)
{
    prepare_scene();
    quiet_stdout(true); // its 256 progress dots
    for (auto _ : state) {
        setup_matrix();
        benchmark::ClobberMemory();
    }
    quiet_stdout(false);
    state.SetLabel(sample_name());
}

// The search alone on each path, for the colours of the frame's inside.
void nearest_color(benchmark::State &state, NearestColorSearch search)
{
    z_frame();
    PaletteColumns columns;
    split_palette(columns);
    std::vector<int> targets;
    for (int row = 1; row < SCREEN_HEIGHT - 1; ++row)
        for (int column = VIEW_LEFT + 1; column < VIEW_LEFT + VIEW_SIZE - 1; ++column)
            targets.push_back(composite[row * SCREEN_WIDTH + column]);
    for (auto _ : state)
        for (int k : targets)
            benchmark::DoNotOptimize(search(columns, palette[3 * k], palette[3 * k + 1], palette[3 * k + 2]));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
    state.SetLabel(sample_name());
}

const bool registered = [] {
    for (const Filter &filter : filters)
        for (const FilterPath &path : filter_paths())
            benchmark::RegisterBenchmark(filter_benchmark(filter, path.path).c_str(), one_pass,
                                         path.*filter.kernel);
    benchmark::RegisterBenchmark("setup_matrix", setup_matrix_once)->Unit(benchmark::kMillisecond);
    for (const NearestColorPath &path : nearest_color_paths())
        benchmark::RegisterBenchmark((std::string("nearest_color/") + kernel_path_name(path.path)).c_str(),
                                     nearest_color, path.search);
    return true;
}();

} // namespace
