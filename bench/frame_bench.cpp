// The work of one frame of the frame loop, as the closing text's frame rates
// count it: the selected method, the selected post-filter and the copy to
// the screen, at the standard setting of key Z, on every path this CPU runs
// (the plain one is the algorithm the 486 ran). The angle stays put (the loop
// spins it), so every iteration draws the same picture the precision table
// looks at.
#include <benchmark/benchmark.h>

#include <string>

#include "closing_text.h"
#include "display/screen.h"
#include "driver/view_commands.h"
#include "scene.h"

namespace {

void frame(benchmark::State &state, ViewState view, std::size_t path)
{
    prepare_scene();
    const RotateScalePath &methods_path = rotate_scale_paths()[path];
    const FilterPath &filters_path = filter_paths()[path];
    for (auto _ : state) {
        draw_view(view, methods_path);
        filter_view(view, filters_path);
        copycomposite();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // items per second = frames per second
    state.SetLabel(sample_name());
}

const bool registered = [] {
    for (const ClosingTextRow &row : closing_text_rows())
        for (std::size_t path = 0; path < rotate_scale_paths().size(); ++path)
            benchmark::RegisterBenchmark(frame_benchmark(row, rotate_scale_paths()[path].path).c_str(), frame,
                                         keyed_view(row.keys), path);
    return true;
}();

} // namespace
