// The measurements of one run, by benchmark name, for the tables printed
// after Google Benchmark's own lines.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

struct Measurement {
    double ns_per_iteration;
    std::map<std::string, double> counters;
};

// Google Benchmark's console output, keeping each run's time as it goes by.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run> &runs) override;
    std::optional<Measurement> find(const std::string &name) const;

private:
    std::map<std::string, Measurement> measured_;
};
