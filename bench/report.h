// The tables the bench prints, and the CSV files written beside them
// (results.csv for times, precision.csv for counts). In every ratio column,
// on the console and in the CSV, bigger is faster.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pillow_run.h"
#include "results.h"

struct Report {
    const CollectingReporter &results;
    bool smoke;        // every row must have run
    FILE *results_csv; // null when not written
    FILE *precision_csv;
    std::vector<std::string> problems;

    // The time of one iteration, or nothing when the benchmark did not run
    // (a problem in a smoke run).
    std::optional<Measurement> measured(const std::string &benchmark);
};

void closing_text_table(Report &report);
void peer_table(Report &report, const PillowRun &pillow);
void precision_table(Report &report);
void paths_table(Report &report, const PillowRun &pillow);
void picture_table(Report &report);

// Formatting shared by the tables.
std::string number(double value, int decimals);
void csv_row(FILE *file, std::initializer_list<std::string> fields);
std::string describe(const char *name, const ViewState &view); // "key Z (scale 0.5, angle 1.5707951)"
// The line under a table's title that says what its ratio columns are: each
// "x NAME" column is how many times faster the row is than what it names.
void ratio_legend(std::initializer_list<std::pair<const char *, const char *>> columns);
