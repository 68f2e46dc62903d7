// What the test bench exists to show: how many view-window pixels each
// method draws from another texel than the exact geometry, and than each
// other method.
#include <cstdio>
#include <string>
#include <vector>

#include "precision.h"
#include "report.h"
#include "transform/texel_misses.h"

void precision_table(Report &report)
{
    std::printf("\nPrecision: of the %d view-window pixels, how many take another texel in the row's drawing\n",
                WINDOW_PIXELS);
    std::printf("than in the column's (in brackets: how many show another palette index, on %s).\n",
                sample_name().c_str());
    std::printf("exact: the exact geometry (transform/exact_texels.h, which the precision view counts with).\n");
    for (const Setting &setting : settings()) {
        std::vector<std::string> names = {"exact"};
        std::vector<TexelMap> maps = {exact_map(setting.view)};
        for (const Method &method : methods) {
            names.push_back(method.key);
            maps.push_back(method_map(method.draw, setting.view));
        }
        std::vector<Window> pictures;
        for (const TexelMap &map : maps)
            pictures.push_back(picture(map));

        std::printf("\n  %s\n  %-7s", describe(setting.name, setting.view).c_str(), "");
        for (const std::string &name : names)
            std::printf(" %16s", name.c_str());
        std::printf("\n");
        for (std::size_t a = 0; a < maps.size(); ++a) {
            std::printf("  %-7s", names[a].c_str());
            for (std::size_t b = 0; b < maps.size(); ++b) {
                // Against the exact map, the precision view's own count.
                const int texels = a == 0   ? compare_texels(maps[b], maps[0]).off
                                   : b == 0 ? compare_texels(maps[a], maps[0]).off
                                            : differing_pixels(maps[a], maps[b]);
                const int indices = differing_pixels(pictures[a], pictures[b]);
                std::printf(" %16s", (std::to_string(texels) + " (" + std::to_string(indices) + ")").c_str());
                if (b > a)
                    csv_row(report.precision_csv, {setting.name, a == 0 ? "exact" : methods[a - 1].name,
                                                   b == 0 ? "exact" : methods[b - 1].name,
                                                   std::to_string(texels), std::to_string(indices)});
            }
            std::printf("\n");
        }
    }
}
