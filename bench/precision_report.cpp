// What the test bench exists to show: how many view-window pixels each
// method draws from another texel than the exact geometry, and than each
// other method.
#include <cstdio>
#include <string>
#include <vector>

#include "precision.h"
#include "report.h"
#include "transform/texel_misses.h"

namespace {

// The view costs the loop its method's texels for each picture a display
// takes; the window takes 70 a second.
void precision_view_costs(Report &report)
{
    constexpr double PICTURES = 70;
    std::printf("\nThe precision view (key E) for each picture a display takes, at key Z: the loop's thread\n"
                "works out the method's texels, the display's compares them with the exact geometry.\n");
    std::printf("  %-26s %16s %16s %24s\n", "", "loop's thread us", "display's us", "of the loop at 70/s");
    for (const Method &method : methods) {
        // A row needs both halves, so a run that measured just one of the two benchmarks shows
        // nothing for this method.
        const std::optional<Measurement> drawn = report.measured(precision_benchmark("drawn", method));
        const std::optional<Measurement> compared = report.measured(precision_benchmark("compared", method));
        if (!drawn || !compared)
            continue;
        const double loop_us = drawn->ns_per_iteration / 1000, display_us = compared->ns_per_iteration / 1000;
        // Microseconds a picture times pictures a second, over the 1e6 us in a second and times
        // 100 for per cent, leaves a division by 1e4: 100 us at 70 a second is 7000 us, or 0.70 %.
        std::printf("  %-26s %16.1f %16.1f %22.2f %%\n", method.name, loop_us, display_us,
                    loop_us * PICTURES / 1e4);
        // The CSV keeps the time on the loop's thread alone; the display's share is only printed.
        csv_row(report.results_csv, {"precision_view", method.key, method.name, number(drawn->ns_per_iteration, 1),
                                     "", "", "", "", "", "", ""});
    }
}

} // namespace

// The costs come from recorded measurements, but the matrices below are worked out here, afresh
// for each setting.
void precision_table(Report &report)
{
    precision_view_costs(report);
    std::printf("\nPrecision: of the %d view-window pixels, how many take another texel in the row's drawing\n",
                WINDOW_PIXELS);
    std::printf("than in the column's (in brackets: how many show another palette index, on %s).\n",
                sample_name().c_str());
    std::printf("exact: the exact geometry (transform/exact_texels.h, which the precision view counts with).\n");
    for (const Setting &setting : settings()) {
        // names, maps and pictures run in parallel: index 0 is the exact geometry and index i is
        // methods[i - 1]. The CSV rows below rely on that offset, so all three must be filled in
        // the same order.
        std::vector<std::string> names = {"exact"};
        std::vector<TexelMap> maps = {exact_map(setting.view)};
        for (const Method &method : methods) {
            names.push_back(method.key);
            maps.push_back(method_map(method.draw, setting.view));
        }
        std::vector<Window> pictures;
        // Pictures are made from the maps, so equal texels show equal indices, while two different
        // texels may hold the same index. That is why a bracketed count can be smaller than the
        // one before it.
        for (const TexelMap &map : maps)
            pictures.push_back(picture(map));

        std::printf("\n  %s\n  %-7s", describe(setting.name, setting.view).c_str(), "");
        for (const std::string &name : names)
            std::printf(" %16s", name.c_str());
        std::printf("\n");
        for (std::size_t a = 0; a < maps.size(); ++a) {
            std::printf("  %-7s", names[a].c_str());
            // Row 0 and column 0 both pass the exact map as the second argument, so the cells (0,
            // 2) and (2, 0) make the same call and agree. Cells between two methods count plain
            // differences.
            for (std::size_t b = 0; b < maps.size(); ++b) {
                // Against the exact map, the precision view's own count.
                const int texels = a == 0   ? compare_texels(maps[b], maps[0]).off
                                   : b == 0 ? compare_texels(maps[a], maps[0]).off
                                            : differing_pixels(maps[a], maps[b]);
                const int indices = differing_pixels(pictures[a], pictures[b]);
                std::printf(" %16s", (std::to_string(texels) + " (" + std::to_string(indices) + ")").c_str());
                // The printed matrix is a full square, but the CSV takes each pair once and leaves
                // out the diagonal: three maps give (0, 1), (0, 2) and (1, 2).
                if (b > a)
                    csv_row(report.precision_csv, {setting.name, a == 0 ? "exact" : methods[a - 1].name,
                                                   b == 0 ? "exact" : methods[b - 1].name,
                                                   std::to_string(texels), std::to_string(indices)});
            }
            std::printf("\n");
        }
    }
}
