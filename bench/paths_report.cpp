// The methods and the filters alone on every path: each method's time
// against Pillow's for the same job, each filter pass against the plain
// scan's; and the blend table's one-time cost.
#include <cstdio>
#include <string>

#include "report.h"

namespace {

// Prints one line per setting, method and path, each from a benchmark that ran earlier.
// Combinations without a measurement are marked in the table and left out of the CSV.
void method_rows(Report &report, const PillowRun &pillow)
{
    std::printf("\nThe methods alone, on each path\n");
    ratio_legend({{"x plain", "the plain path"}, {"x Pillow", "Pillow's call for the job at key Z"}});
    std::printf("  %-24s %-9s %-6s %9s %10s %9s %9s\n", "method", "setting", "path", "ns/call", "ns/pixel",
                "x plain", "x Pillow");
    // Pointers let entries of settings() and the separate turning() share one loop without
    // copying. settings() must hold at least two entries.
    for (const Setting *turned_or_not : {&settings()[0], &settings()[1], &turning()})
        for (const Method &method : methods) {
            const Setting &setting = *turned_or_not;
            // Starts empty again for each method and setting. The first measured path fills it, so
            // the plain path has to come first in rotate_scale_paths() for the "x plain" column to
            // mean what it says.
            std::optional<double> plain;
            for (const RotateScalePath &path : rotate_scale_paths()) {
                const char *name = kernel_path_name(path.path);
                const std::optional<Measurement> m =
                    report.measured(method_benchmark(method, setting, path.path));
                if (!m) {
                    std::printf("  %-24s %-9s %-6s not run\n", method.name, setting.name, name);
                    continue;
                }
                const double ns = m->ns_per_iteration;
                if (!plain)
                    plain = ns;
                // Pillow's single time serves all settings here. With Pillow at 80000 ns and the
                // method at 20000 ns the ratio is 4.00, so above 1 the method is faster. Without a
                // Pillow run the CSV field is empty and the table shows a dash.
                const std::string vs_pillow = pillow.ran ? number(pillow.ns_per_call / ns, 2) : "";
                std::printf("  %-24s %-9s %-6s %9.0f %10.2f %9.2f %9s\n", method.name, setting.name, name, ns,
                            ns / WINDOW_PIXELS, *plain / ns, pillow.ran ? vs_pillow.c_str() : "-");
                // The ratio column holds the comparison with Pillow; the one with the plain path
                // is only printed. In the filter rows the same column holds the comparison with
                // plain.
                csv_row(report.results_csv,
                        {"method", std::string(method.name) + "/" + setting.name + "/" + name,
                         std::string(method.key) + " " + setting.name + " " + name, number(ns, 1),
                         number(1e9 / ns, 1), number(ns / WINDOW_PIXELS, 3), std::to_string(WINDOW_PIXELS),
                         number(ns / WINDOW_PIXELS, 3), "", vs_pillow, ""});
            }
        }
}

// Works like method_rows, but a filter has neither a setting nor a Pillow time to set beside it.
void filter_rows(Report &report)
{
    std::printf("\nThe post-filters alone, one pass over the key-Z frame, on each path\n");
    ratio_legend({{"x plain", "the plain path"}});
    std::printf("  %-24s %-6s %10s %10s %9s\n", "filter", "path", "ns/pass", "passes/s", "x plain");
    for (const Filter &filter : filters) {
        // One baseline per filter, taken from its first measured path, so filter_paths() too must
        // list plain first.
        std::optional<double> plain;
        for (const FilterPath &path : filter_paths()) {
            const char *name = kernel_path_name(path.path);
            const std::optional<Measurement> m = report.measured(filter_benchmark(filter, path.path));
            if (!m) {
                std::printf("  %-24s %-6s not run\n", filter.name, name);
                continue;
            }
            const double ns = m->ns_per_iteration;
            if (!plain)
                plain = ns;
            std::printf("  %-24s %-6s %10.0f %10.0f %9.2f\n", filter.name, name, ns, 1e9 / ns, *plain / ns);
            // A pass is spread over all window pixels to give the per-pixel figures, which makes
            // them comparable with the methods' rows.
            csv_row(report.results_csv,
                    {"filter", std::string(filter.name) + "/" + name, std::string(filter.name) + " " + name,
                     number(ns, 1), number(1e9 / ns, 1), number(ns / WINDOW_PIXELS, 3),
                     std::to_string(WINDOW_PIXELS), number(ns / WINDOW_PIXELS, 3), "", number(*plain / ns, 2),
                     ""});
        }
    }
}

} // namespace

void paths_table(Report &report, const PillowRun &pillow)
{
    method_rows(report, pillow);
    filter_rows(report);
    // This benchmark has no path in its name and covers no window, so the pixel and ratio fields
    // stay empty. The measurement is in nanoseconds whatever unit the benchmark displays: 3500000
    // ns prints as 3.50 ms.
    if (const std::optional<Measurement> m = report.measured("setup_matrix")) {
        const double ns = m->ns_per_iteration;
        std::printf("\n  start-up: setup_matrix (the 256 x 256 blend table, once): %.2f ms\n", ns / 1e6);
        csv_row(report.results_csv, {"start_up", "setup_matrix", "setup_matrix", number(ns, 1),
                                     number(1e9 / ns, 3), "", "", "", "", "", ""});
    }
}
