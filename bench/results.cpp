/*
 * Files each benchmark's time and counters under its name as Google Benchmark reports them, for
 * find to look up later. The same reports move the progress display along.
 */
#include "results.h"

#include <utility>

CollectingReporter::CollectingReporter(Progress *progress, std::vector<std::string> listed)
    : progress_(progress), listed_(std::move(listed))
{
}

bool CollectingReporter::ReportContext(const Context &)
{
    if (progress_ && !listed_.empty())
        progress_->step(listed_[0]);
    return true;
}

// With --benchmark_repetitions the median stands for the benchmark. Its
// repetitions and then its aggregates come in calls of their own, both
// under the benchmark's name.
void CollectingReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        const bool usable = run.run_type == Run::RT_Iteration || run.aggregate_name == "median";
        if (run.error_occurred || !usable)
            continue;
        // A later usable run overwrites an earlier one, so the median, coming after the
        // repetitions, is what stays.
        Measurement &m = measured_[run.run_name.str()];
        // Dividing by the unit's multiplier gives seconds: 2.5 us / 1e6 * 1e9 = 2500 ns.
        m.ns_per_iteration =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        for (const auto &[name, counter] : run.counters)
            m.counters[name] = counter.value;
    }
    // Further calls under the same name must not advance the display again; a benchmark that
    // failed still counts as finished.
    if (runs.empty() || runs[0].run_name.str() == last_)
        return;
    last_ = runs[0].run_name.str();
    if (progress_ && ++finished_ < listed_.size())
        progress_->step(listed_[finished_]);
}

std::optional<Measurement> CollectingReporter::find(const std::string &name) const
{
    auto it = measured_.find(name);
    if (it == measured_.end())
        return std::nullopt;
    return it->second;
}
