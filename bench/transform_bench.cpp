// Each rotation and scaling method alone, filling the view window once, at
// the setting of key Z and at start-up, on every path this CPU runs: the job
// the peers are compared on.
#include <benchmark/benchmark.h>

#include <string>

#include "scene.h"

namespace {

void method_frame(benchmark::State &state, RotateScaleKernel method, ViewState view)
{
    prepare_scene();
    for (auto _ : state) {
        method(view.scale, view.angle);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // items per second = frames per second
    state.SetLabel(sample_name());
}

const bool registered = [] {
    for (const Setting &setting : settings())
        for (const Method &method : methods)
            for (const RotateScalePath &path : rotate_scale_paths())
                benchmark::RegisterBenchmark(method_benchmark(method, setting, path.path).c_str(),
                                             method_frame, path.*method.kernel, setting.view);
    return true;
}();

} // namespace
