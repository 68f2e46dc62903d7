// Each rotation and scaling method alone, filling the view window once, at
// the setting of key Z and at start-up: the job the peers are compared on.
#include <benchmark/benchmark.h>

#include <string>

#include "scene.h"

namespace {

void method_frame(benchmark::State &state, RotateScale method, ViewState view)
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
            benchmark::RegisterBenchmark((std::string("method/") + method.name + "/" + setting.name).c_str(),
                                         method_frame, method.draw, setting.view);
    return true;
}();

} // namespace
