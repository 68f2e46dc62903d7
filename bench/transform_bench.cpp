// Each rotation and scaling method alone, filling the view window once, at
// the setting of key Z and at start-up (the job the peers are compared on),
// and turning from key Z's angle as the frame loop does, on every path this
// CPU runs.
#include <benchmark/benchmark.h>

#include <string>

#include "driver/view_commands.h"
#include "scene.h"

namespace {

void method_frame(benchmark::State &state, RotateScaleKernel method, ViewState view, bool turn)
{
    prepare_scene();
    for (auto _ : state) {
        method(view.scale, view.angle);
        benchmark::ClobberMemory();
        if (turn)
            advance_angle(view);
    }
    state.SetItemsProcessed(state.iterations()); // items per second = frames per second
    state.SetLabel(sample_name());
}

const bool registered = [] {
    for (const Setting *setting : {&settings()[0], &settings()[1], &turning()})
        for (const Method &method : methods)
            for (const RotateScalePath &path : rotate_scale_paths())
                benchmark::RegisterBenchmark(method_benchmark(method, *setting, path.path).c_str(),
                                             method_frame, path.*method.kernel, setting->view,
                                             setting == &turning());
    return true;
}();

} // namespace
