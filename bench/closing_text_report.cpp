// The closing text's benchmark note, measured on this machine on every path.
#include <cstdio>
#include <string>

#include "closing_text.h"
#include "report.h"

// Finds each timing by its benchmark name. A row that has none on a path is printed as "not run"
// and gets no CSV line.
void closing_text_table(Report &report)
{
    std::printf("\nThe closing text's frame rates, measured here: one frame at %s,\n",
                describe("key Z", key_z().view).c_str());
    std::printf(
        "the method + the post-filter + copycomposite, drawn from %s; view window %d x %d = %d pixels.\n",
        sample_name().c_str(), VIEW_SIZE, VIEW_SIZE, WINDOW_PIXELS);
    std::printf("On each path: plain is the loops the 486 ran, the others the vector versions.\n");
    ratio_legend({{"x 486DX4", "the closing text's 486DX4"}});
    std::printf("  %-27s %-6s %10s %10s %9s %8s %9s\n", "row", "path", "fps here", "ns/frame", "ns/pixel",
                "486DX4", "x 486DX4");
    for (const ClosingTextRow &row : closing_text_rows())
        for (const RotateScalePath &path : rotate_scale_paths()) {
            const char *name = kernel_path_name(path.path);
            const std::optional<Measurement> m = report.measured(frame_benchmark(row, path.path));
            if (!m) {
                std::printf("  %-27s %-6s not run\n", row.label, name);
                continue;
            }
            // At 1,000,000 ns a frame this gives 1000 fps and, over 200 x 200 = 40000 pixels, 25
            // ns per pixel.
            const double ns = m->ns_per_iteration, fps = 1e9 / ns, per_pixel = ns / WINDOW_PIXELS;
            // A rate of 0 means the note gives none. Dividing by it would print infinities, so the
            // table keeps its dashes and the CSV fields stay empty.
            const bool known = row.fps_486dx4 > 0;
            char old[16] = "-", ratio[16] = "-";
            if (known) {
                std::snprintf(old, sizeof old, "~%g", row.fps_486dx4);
                std::snprintf(ratio, sizeof ratio, "%.0f", fps / row.fps_486dx4);
            }
            std::printf("  %-27s %-6s %10.0f %10.0f %9.2f %8s %9s\n", row.label, name, fps, ns, per_pixel,
                        old, ratio);
            // For row I, 43 fps gives 1e9 / 43 / 40000, about 581.4 ns per pixel.
            const double per_pixel_486 = known ? 1e9 / row.fps_486dx4 / WINDOW_PIXELS : 0;
            // The eleven fields follow the header main writes to results.csv. per_pixel stands
            // twice because a frame's output is exactly the window.
            csv_row(report.results_csv,
                    {"closing_text", std::string(row.id) + "/" + name, std::string(row.label) + " " + name,
                     number(ns, 1), number(fps, 1), number(per_pixel, 3), std::to_string(WINDOW_PIXELS),
                     number(per_pixel, 3), known ? number(row.fps_486dx4, 1) : "",
                     known ? number(fps / row.fps_486dx4, 1) : "", known ? number(per_pixel_486, 1) : ""});
        }
}
