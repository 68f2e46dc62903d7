/*
 * Stores one time per benchmark name, in nanoseconds, as the library reports runs, and hands
 * copies out by name afterwards.
 */
#include "results.h"

#include <unistd.h>

#include <cstdio>

// With --benchmark_repetitions the median stands for the benchmark.
void CollectingReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
        if (run.error_occurred || !usable)
            continue;
        // Repetitions share a run name, so each overwrites the last, and the median, reported
        // after them, stays.
        Measurement &m = measured_[run.run_name.str()];
        // The multiplier is units per second: 2.5 us becomes 2.5 / 1e6 * 1e9 = 2500 ns.
        m.ns_per_iteration =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        for (const auto &[name, counter] : run.counters)
            m.counters[name] = counter.value;
    }
    ++reported_;
    if (isatty(STDERR_FILENO))
        std::fprintf(stderr, "\rquilven-bench: %zu benchmarks run", reported_);
}

void CollectingReporter::Finalize()
{
    if (isatty(STDERR_FILENO) && reported_ > 0)
        std::fprintf(stderr, "\n");
}

std::optional<Measurement> CollectingReporter::find(const std::string &name) const
{
    auto it = measured_.find(name);
    if (it == measured_.end())
        return std::nullopt;
    return it->second;
}
