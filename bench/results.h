// The measurements of one run, by benchmark name, for the tables the bench
// prints; Google Benchmark's own rows go to the file of --benchmark_out.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

struct Measurement {
    double ns_per_iteration;
    std::map<std::string, double> counters;
};

// Keeps each run's time as it goes by and prints nothing of it but, on a
// terminal, a count on standard error of the benchmarks run so far.
class CollectingReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;
    std::optional<Measurement> find(const std::string &name) const;

private:
    std::map<std::string, Measurement> measured_;
    size_t reported_ = 0;
};
