// quilven-bench: Google Benchmark's runs, then the tables that set them
// beside the closing text's figures, the peers' times and the precision
// counts, with CSV files of the same figures. Google Benchmark's own rows go
// to a file, DIR/benchmark.json unless --benchmark_out names another. While
// it runs, standard error shows what runs, n of m, and the time so far.
//
// Own flags, besides Google Benchmark's:
//   --sample=PATH   the 8-bit BMP to draw (default samples/astronaut.bmp)
//   --out=DIR       where results.csv and precision.csv go (default
//                   bench-results/ in the source tree, as make bench has it)
//   --python=PATH   the interpreter that runs pillow_peer.py; empty skips it
//   --recording-seconds=S  how long each recording row records (default
//                   30; 0 skips them)
//   --smoke         one iteration of every row; a row that does not run fails
//   --rows          print the closing text's rows (label, keys, 486DX4 fps)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "closing_text.h"
#include "platform/services/kernel_paths.h"
#include "pillow_run.h"
#include "progress.h"
#include "recording_run.h"
#include "report.h"
#include "results.h"
#include "scene.h"

namespace {

struct Options {
    std::string sample = QUILVEN_SOURCE_DIR "/samples/astronaut.bmp";
    std::string out = QUILVEN_SOURCE_DIR "/bench-results";
    std::string python = "/usr/bin/python3";
    std::string recording_seconds = "30";
    bool smoke = false;
    bool rows = false;
};

// Takes this program's flags out of argv, leaving Google Benchmark's.
Options take_options(int &argc, char **argv)
{
    Options options;
    const std::pair<const char *, std::string *> valued[] = {
        {"--sample=", &options.sample},
        {"--out=", &options.out},
        {"--python=", &options.python},
        {"--recording-seconds=", &options.recording_seconds}};
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        bool taken = false;
        for (const auto &[prefix, value] : valued)
            if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) {
                *value = argv[i] + std::strlen(prefix);
                taken = true;
            }
        if (std::strcmp(argv[i], "--smoke") == 0)
            taken = options.smoke = true;
        if (std::strcmp(argv[i], "--rows") == 0)
            taken = options.rows = true;
        if (!taken)
            argv[kept++] = argv[i];
    }
    argc = kept;
    return options;
}

// The processor as the kernel names it, and what the kernel paths can use.
void print_cpu()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line, model = "unknown";
    int logical = 0;
    while (std::getline(cpuinfo, line))
        if (line.rfind("model name", 0) == 0) {
            ++logical;
            model = line.substr(line.find(':') + 2);
        }
    std::printf("CPU: %s, %d logical CPUs; AVX2 %s; AVX-512:", model.c_str(), logical,
                __builtin_cpu_supports("avx2") ? "yes" : "no");
    // Each feature GCC knows by name (__builtin_cpu_supports takes literals only).
    const std::pair<const char *, bool> avx512[] = {
        {"F", __builtin_cpu_supports("avx512f")},
        {"CD", __builtin_cpu_supports("avx512cd")},
        {"BW", __builtin_cpu_supports("avx512bw")},
        {"DQ", __builtin_cpu_supports("avx512dq")},
        {"VL", __builtin_cpu_supports("avx512vl")},
        {"IFMA", __builtin_cpu_supports("avx512ifma")},
        {"VBMI", __builtin_cpu_supports("avx512vbmi")},
        {"VBMI2", __builtin_cpu_supports("avx512vbmi2")},
        {"VNNI", __builtin_cpu_supports("avx512vnni")},
        {"BITALG", __builtin_cpu_supports("avx512bitalg")},
        {"VPOPCNTDQ", __builtin_cpu_supports("avx512vpopcntdq")},
        {"BF16", __builtin_cpu_supports("avx512bf16")},
    };
    int features = 0;
    for (const auto &[name, has] : avx512)
        if (has) {
            std::printf(" %s", name);
            ++features;
        }
    std::printf("%s\n", features ? "" : " none");
    std::printf("Kernel paths this CPU runs:");
    for (const RotateScalePath &path : rotate_scale_paths())
        std::printf(" %s", kernel_path_name(path.path));
    std::printf("; the frame loop takes %s (the best, unless QUILVEN_KERNELS names another)\n",
                kernel_path_name(kernel_path()));
}

// The file Google Benchmark writes its rows to: the one --benchmark_out
// names, else DIR/benchmark.json, added to the arguments.
std::string raw_rows_file(std::vector<char *> &args, std::string &added, const std::string &out)
{
    const char flag[] = "--benchmark_out=";
    for (const char *arg : args)
        if (std::strncmp(arg, flag, sizeof flag - 1) == 0)
            return arg + sizeof flag - 1;
    added = flag + out + "/benchmark.json";
    args.push_back(added.data());
    return out + "/benchmark.json";
}

// The benchmarks these arguments run, in the order they run: Google
// Benchmark lists them with --benchmark_list_tests on its reporter's stream.
// The flag stays set until parsed again.
std::vector<std::string> listed_benchmarks(std::vector<char *> args)
{
    char list[] = "--benchmark_list_tests=true";
    args.push_back(list);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    std::ostringstream names;
    benchmark::ConsoleReporter lister;
    lister.SetOutputStream(&names);
    lister.SetErrorStream(&names);
    benchmark::RunSpecifiedBenchmarks(&lister);
    std::vector<std::string> listed;
    std::istringstream lines(names.str());
    for (std::string name; std::getline(lines, name);)
        listed.push_back(name);
    return listed;
}

FILE *open_csv(const std::string &path, std::initializer_list<std::string> header)
{
    FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        std::fprintf(stderr, "quilven-bench: cannot write %s\n", path.c_str());
    csv_row(file, header);
    return file;
}

} // namespace

int main(int argc, char **argv)
{
    // copycomposite writes to the emulated VGA; the bench never opens a window.
    setenv("QUILVEN_VIDEO", "none", 1);
    Options options = take_options(argc, argv);
    if (options.rows) {
        for (const ClosingTextRow &row : closing_text_rows())
            std::printf("%s\t%s\t%g\n", row.label, row.keys, row.fps_486dx4);
        return 0;
    }

    std::vector<char *> args(argv, argv + argc);
    char one_iteration[] = "--benchmark_min_time=0";
    if (options.smoke)
        args.insert(args.begin() + 1, one_iteration);
    std::filesystem::create_directories(options.out);
    std::string out_flag;
    const std::string raw_rows = raw_rows_file(args, out_flag, options.out);
    const std::vector<std::string> listed = listed_benchmarks(args);
    char run_them[] = "--benchmark_list_tests=false";
    args.insert(args.begin() + 1, run_them);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    print_cpu();
    std::fflush(stdout); // before the progress line on a shared terminal
    set_sample(options.sample);
    prepare_scene();
    // Every benchmark, then Pillow; the tables take no time to speak of. A
    // smoke run is too short to show it.
    std::optional<Progress> progress;
    if (!options.smoke)
        progress.emplace(listed.size() + 2);
    CollectingReporter results(progress ? &*progress : nullptr, listed);
    benchmark::RunSpecifiedBenchmarks(&results);

    if (progress)
        progress->step(options.python.empty() ? "Pillow's Image.transform: not run"
                                              : "Pillow's Image.transform, under " + options.python);
    const PillowRun pillow = run_pillow(options.python, options.smoke ? 1 : 200);
    const double recorded = options.smoke ? 1 : std::atof(options.recording_seconds.c_str());
    if (progress)
        progress->step(recorded > 0 ? "Recordings of " + number(recorded, 0) + " s, paced to the display and unpaced"
                                    : "Recordings: not run");
    const std::vector<RecordingRun> recordings =
        recorded > 0 ? run_recordings(options.sample, recorded) : std::vector<RecordingRun>{};
    if (progress)
        progress->finish();
    Report report{
        results,
        options.smoke,
        open_csv(options.out + "/results.csv",
                 {"table", "row", "label", "ns_per_call", "calls_per_second", "ns_per_window_pixel",
                  "output_pixels", "ns_per_output_pixel", "fps_486dx4", "ratio", "ns_per_pixel_486dx4"}),
        open_csv(options.out + "/precision.csv",
                 {"setting", "subject", "versus", "texels_differ", "palette_indices_differ"}),
        {}};
    closing_text_table(report);
    peer_table(report, pillow);
    paths_table(report, pillow);
    precision_table(report);
    picture_table(report);
    recording_table(recordings, options.out);
    for (const RecordingRun &run : recordings)
        if (options.smoke && !run.ran)
            report.problems.push_back("the recording at QUILVEN_PACE=" + run.pace + " did not run: " + run.note);
    for (FILE *file : {report.results_csv, report.precision_csv})
        if (file)
            std::fclose(file);
    std::printf("\nCSV: %s/results.csv, %s/precision.csv, %s/recording.csv\n", options.out.c_str(),
                options.out.c_str(), options.out.c_str());
    std::printf("Google Benchmark's own rows: %s\n", raw_rows.c_str());

    for (const std::string &problem : report.problems)
        std::fprintf(stderr, "quilven-bench: %s\n", problem.c_str());
    return report.problems.empty() ? 0 : 1;
}
