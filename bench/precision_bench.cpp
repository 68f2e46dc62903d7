// What the precision view (key E) costs for each picture a display takes,
// at key Z's setting, on the path this run has chosen: on the loop's
// thread, the method working out its texels on the coordinate textures;
// on the display's, the exact geometry and the comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "precision.h"
#include "transform/drawn_texels.h"
#include "transform/exact_texels.h"
#include "transform/texel_misses.h"

namespace {

void drawn(benchmark::State &state, RotateScale method)
{
    const ViewState view = key_z().view;
    const auto texels = std::make_unique<DrawnTexels>();
    for (auto _ : state) {
        drawn_texels(method, view.scale, view.angle, *texels);
        benchmark::ClobberMemory();
    }
}

void compared(benchmark::State &state, RotateScale method)
{
    const ViewState view = key_z().view;
    const auto texels = std::make_unique<DrawnTexels>();
    drawn_texels(method, view.scale, view.angle, *texels);
    const auto map = std::make_unique<TexelMap>(), exact = std::make_unique<TexelMap>();
    std::vector<uint8_t> marks(VIEW_PIXELS);
    for (auto _ : state) {
        texel_map(*texels, *map);
        exact_texels(view.scale, view.angle, *exact);
        benchmark::DoNotOptimize(compare_texels(*map, *exact, marks.data()));
    }
}

const bool registered = [] {
    for (const Method &method : methods) {
        benchmark::RegisterBenchmark(precision_benchmark("drawn", method).c_str(), drawn, method.draw);
        benchmark::RegisterBenchmark(precision_benchmark("compared", method).c_str(), compared, method.draw);
    }
    return true;
}();

} // namespace
