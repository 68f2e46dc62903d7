// The work of one frame of the frame loop, as the closing text's frame rates
// count it: the selected method, the selected post-filter and the copy to
// the screen, at the standard setting of key Z. The angle stays put (the loop
// spins it), so every iteration draws the same picture the precision table
// looks at.
#include <benchmark/benchmark.h>

#include <string>

#include "closing_text.h"
#include "display/screen.h"
#include "driver/view_commands.h"
#include "scene.h"

namespace {

void frame(benchmark::State &state, ViewState view)
{
    prepare_scene();
    for (auto _ : state) {
        draw_view(view);
        filter_view(view);
        copycomposite();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations()); // items per second = frames per second
    state.SetLabel(sample_name());
}

const bool registered = [] {
    for (const ClosingTextRow &row : closing_text_rows())
        benchmark::RegisterBenchmark((std::string("frame/") + row.id).c_str(), frame, keyed_view(row.keys));
    return true;
}();

} // namespace
