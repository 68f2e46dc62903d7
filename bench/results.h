// The measurements of one run, by benchmark name, for the tables the bench
// prints; Google Benchmark's own rows go to the file of --benchmark_out.
#pragma once
#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "progress.h"

struct Measurement {
    double ns_per_iteration;
    std::map<std::string, double> counters;
};

// Keeps each run's time as it goes by and prints nothing of it; tells the
// progress display, when there is one, as each benchmark begins (they run
// in the order listed).
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    CollectingReporter(Progress *progress, std::vector<std::string> listed);
    bool ReportContext(const Context &) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    std::optional<Measurement> find(const std::string &name) const;

private:
    std::map<std::string, Measurement> measured_;
    Progress *progress_;
    std::vector<std::string> listed_;
    std::size_t finished_ = 0;
    std::string last_; // the benchmark last reported
};
