// Opening a 12-megapixel JPEG, and what each resampler measured for the
// scaling costs and lets through.
#include <cstdio>
#include <string>

#include "picture_bench.h"
#include "report.h"

// Rows come from measurements looked up by benchmark name; one that was not measured is left out
// of both the printed table and the CSV.
void picture_table(Report &report)
{
    std::printf(
        "\nPictures: opening a 4032 x 3024 JPEG (decoded by SDL2_image, scaled to 341 x 256, 256 colours\n");
    std::printf(
        "by libimagequant, the texture filled), and the resamplers that were candidates for the scaling,\n");
    std::printf(
        "making a zone plate of that size 341 x 256: the error where its rings are coarser than half the\n");
    std::printf(
        "new resolution, and the moire left where they are finer than 1.5 times it (rms, 0 to 1).\n\n");
    // The printed time is in milliseconds and the CSV rate in runs a second: 50,000,000 ns prints
    // as 50 ms and is written as 20.000.
    if (const std::optional<Measurement> open = report.measured(OPEN_PICTURE_BENCHMARK)) {
        std::printf("  %-40s %9.0f ms\n\n", "open the JPEG", open->ns_per_iteration / 1e6);
        csv_row(report.results_csv, {"pictures", OPEN_PICTURE_BENCHMARK, "open a 4032 x 3024 JPEG",
                                     number(open->ns_per_iteration, 0),
                                     number(1e9 / open->ns_per_iteration, 3), "", "", "", "", "", ""});
    }
    std::printf("  %-40s %12s %13s %13s\n", "resampler", "ms", "passband rms", "aliasing rms");
    for (const Resampler &resampler : resamplers()) {
        const std::string name = std::string("scale_picture/") + resampler.id;
        const std::optional<Measurement> m = report.measured(name);
        if (!m)
            continue;
        // Both counters have to be set by the scale_picture benchmark under exactly these names,
        // since at() supplies no default.
        const double passband = m->counters.at("passband_rms"), aliasing = m->counters.at("aliasing_rms");
        std::printf("  %-40s %12.1f %13.4f %13.4f\n", resampler.label, m->ns_per_iteration / 1e6, passband,
                    aliasing);
        // The seventh field is the pixels made, 341 * 256 = 87,296. The two rms figures appear in
        // the printed table alone; the empty fields keep the row at eleven, as in the row for
        // opening the JPEG.
        csv_row(report.results_csv,
                {"pictures", name, resampler.label, number(m->ns_per_iteration, 0),
                 number(1e9 / m->ns_per_iteration, 3), "", std::to_string(341 * 256), "", "", "", ""});
    }
}
