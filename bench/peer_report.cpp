// The same job by the libraries people use, against FixedRotateScale, and
// the check that each really draws the view window's geometry.
#include <cstdio>
#include <string>
#include <vector>

#include "peers.h"
#include "precision.h"
#include "report.h"

namespace {

// More than this share of the window differing from the exact picture at
// start-up, where few samples lie near a texel edge, means other geometry.
constexpr double MOST_PIXELS_AGREE = 0.05;

// A row passes through two tables: print_time reads the timing fields and print_geometry reads
// windows. Either part may be missing without the other.
struct Row {
    std::string id, label;
    std::string how; // the timing's note, or why there is no time
    // Empty when there is no measurement; print_time then shows how in place of the figures.
    std::optional<double> ns_per_call;
    // More than the window when a library has to produce extra pixels to fill it, which is why
    // time is given per window pixel and per output pixel.
    long output_pixels = WINDOW_PIXELS;
    std::vector<Window> windows; // per setting, empty when not drawn
};

// A row without a time gets one line in the printed table and none in results.csv. An empty
// fixed_ns leaves the ratio as a dash in the table and blank in the CSV.
void print_time(Report &report, const Row &row, std::optional<double> fixed_ns)
{
    if (!row.ns_per_call) {
        std::printf("  %-26s %s\n", row.label.c_str(), row.how.empty() ? "not run" : row.how.c_str());
        return;
    }
    const double ns = *row.ns_per_call;
    const double per_window = ns / WINDOW_PIXELS, per_output = ns / static_cast<double>(row.output_pixels);
    // The reference time is the numerator, so slower peers fall below 1: with 20000 ns for the
    // reference and 50000 ns for a peer, the ratio is 0.40 and the peer's window of 40000 pixels
    // costs 1.25 ns each.
    const std::string ratio = fixed_ns ? number(*fixed_ns / ns, 2) : "";
    std::printf("  %-26s %9.0f %12.2f %10ld %12.2f %11s\n", row.label.c_str(), ns, per_window,
                row.output_pixels, per_output, fixed_ns ? ratio.c_str() : "-");
    // The fields follow the header main writes to results.csv; the two blanks are the 486DX4
    // columns, which have no figure for a peer.
    csv_row(report.results_csv,
            {"peer", row.id, row.label, number(ns, 1), number(1e9 / ns, 1), number(per_window, 3),
             std::to_string(row.output_pixels), number(per_output, 3), "", ratio, ""});
}

// row.windows, fixed and exact are all indexed by position in settings(), so each must hold one
// window per setting in that order.
void print_geometry(Report &report, const Row &row, const std::vector<Window> &fixed,
                    const std::vector<Window> &exact)
{
    if (row.windows.empty())
        return;
    std::vector<int> from_fixed, from_exact;
    for (std::size_t i = 0; i < settings().size(); ++i) {
        from_fixed.push_back(differing_pixels(row.windows[i], fixed[i]));
        from_exact.push_back(differing_pixels(row.windows[i], exact[i]));
    }
    // With 40000 window pixels the limit is 2000: 2000 differing pixels still pass, 2001 do not.
    // Only the exact picture decides, the counts against FixedRotateScale are just shown.
    const bool same_job = from_exact[1] <= MOST_PIXELS_AGREE * WINDOW_PIXELS; // [1]: start-up
    std::printf("  %-26s %11d %11d  %-17s %11d %11d\n", row.label.c_str(), from_fixed[1], from_exact[1],
                same_job ? "is the same" : "IS ANOTHER", from_fixed[0], from_exact[0]);
    // An entry in problems makes main return 1, in full runs as well as smoke runs.
    if (!same_job)
        report.problems.push_back(row.label + " does not draw the view window's geometry");
    for (std::size_t i = 0; i < settings().size(); ++i) {
        const char *setting = settings()[i].name;
        // The texels_differ column stays blank because only the palette indices of finished
        // windows are compared here.
        csv_row(report.precision_csv,
                {setting, row.id, "FixedRotateScale", "", std::to_string(from_fixed[i])});
        csv_row(report.precision_csv, {setting, row.id, "exact", "", std::to_string(from_exact[i])});
    }
}

// Drops the pixel count that draw returns; peer_table takes that figure from the benchmark's
// counter instead.
std::vector<Window> peer_windows(PeerDraw draw)
{
    std::vector<Window> windows;
    for (const Setting &setting : settings()) {
        Window window;
        draw(setting.view, window);
        windows.push_back(window);
    }
    return windows;
}

} // namespace

// Needs the benchmarks to have run already, since the times are looked up in the report by
// benchmark name.
void peer_table(Report &report, const PillowRun &pillow)
{
    std::vector<Window> fixed, exact;
    for (const Setting &setting : settings()) {
        fixed.push_back(method_window(methods[0].draw, setting.view));
        exact.push_back(picture(exact_map(setting.view)));
    }

    std::vector<Row> rows;
    const KernelPath chosen = rotate_scale_path().path;
    // The reference has to be the first row: its time is the base of every ratio, and the geometry
    // loop starts after it.
    Row reference{
        "fixed", std::string("FixedRotateScale ") + kernel_path_name(chosen), "", std::nullopt, WINDOW_PIXELS,
        {}};
    if (std::optional<Measurement> m = report.measured(method_benchmark(methods[0], key_z(), chosen)))
        reference.ns_per_call = m->ns_per_iteration;
    rows.push_back(reference);
    for (const Peer &peer : peers()) {
        // The windows are drawn here, outside the timing, so a peer whose benchmark did not run
        // still gets its geometry checked.
        Row row{peer.id, peer.label, peer.how, std::nullopt, WINDOW_PIXELS, peer_windows(peer.draw)};
        if (std::optional<Measurement> m = report.measured(std::string("peer/") + peer.id)) {
            row.ns_per_call = m->ns_per_iteration;
            row.output_pixels = static_cast<long>(m->counters["output_pixels"]);
        } else {
            // The note describes a timing that does not exist here; clearing it makes print_time
            // say "not run".
            row.how = "";
        }
        rows.push_back(row);
    }
    if (!QUILVEN_HAVE_OPENCV)
        rows.push_back({"opencv_warp_affine",
                        "OpenCV warpAffine",
                        "skipped: libopencv-core-dev and libopencv-imgproc-dev were not installed when the "
                        "bench was configured",
                        std::nullopt,
                        WINDOW_PIXELS,
                        {}});
    // The note serves both ways: it explains the timing if Pillow ran, and otherwise says why
    // there is no time.
    Row python{"pillow_transform", "Pillow Image.transform", pillow.note, std::nullopt, WINDOW_PIXELS, {}};
    if (pillow.ran) {
        python.ns_per_call = pillow.ns_per_call;
        python.windows.assign(pillow.windows.begin(), pillow.windows.end());
    } else if (pillow.note.rfind("failed", 0) == 0) {
        report.problems.push_back("Pillow " + pillow.note);
    }
    rows.push_back(python);

    std::printf(
        "\nThe same job by the libraries people use: the %d x %d 8-bit texture of %s into a %d x %d window\n",
        TEXTURE_SIZE, TEXTURE_SIZE, sample_name().c_str(), VIEW_SIZE, VIEW_SIZE);
    std::printf("at key Z, nearest neighbour, one thread.\n");
    ratio_legend({{"x Fixed", "FixedRotateScale, below 1 slower"}});
    std::printf("  %-26s %9s %12s %10s %12s %11s\n", "", "ns/call", "ns/window px", "output px",
                "ns/output px", "x Fixed");
    for (const Row &row : rows)
        print_time(report, row, rows[0].ns_per_call);
    std::printf("\n  How each was timed, where it is not just filling the window:\n");
    // Rows without a time are left out, as their note already stands in the table above.
    for (const Row &row : rows)
        if (row.ns_per_call && !row.how.empty())
            std::printf("    %s: %s\n", row.label.c_str(), row.how.c_str());

    std::printf("\n  Geometry check: does each turn and scale the texture as the view window does? Of the %d\n",
                WINDOW_PIXELS);
    std::printf("  window pixels, how many show another palette index than FixedRotateScale's window (from\n");
    std::printf("  Fixed) and than the exact geometry's picture (from exact). At start-up few samples lie near\n");
    std::printf("  a texel edge: the same geometry differs in a few pixels, another in nearly all, so the verdict\n");
    std::printf("  is taken there (the same when at most %d differ from exact). At key Z, a hair short of a\n",
                static_cast<int>(MOST_PIXELS_AGREE * WINDOW_PIXELS));
    std::printf("  quarter turn at scale 0.5, every second row and column of samples lies less than a\n");
    std::printf("  ten-thousandth of a texel from a texel edge, where each way of rounding takes its own side:\n");
    std::printf("  thousands of pixels differ there between two drawings of one transform.\n\n");
    std::printf("  %-26s %-43s %s\n", "", "  at start-up: pixels that differ", "  at key Z: pixels that differ");
    std::printf("  %-26s %11s %11s  %-17s %11s %11s\n", "", "from Fixed", "from exact", "so the geometry",
                "from Fixed", "from exact");
    for (std::size_t r = 1; r < rows.size(); ++r)
        print_geometry(report, rows[r], fixed, exact);
}
