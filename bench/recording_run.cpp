/*
 * Runs the program once for each pace with keys piped to its standard input, and reads what it
 * says on standard error about the GIF it saved. Those words and the file's size become one
 * RecordingRun, which the table then prints and writes as CSV. A run without a saved recording
 * keeps the program's output as its note.
 */
#include "recording_run.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "report.h"

namespace {

std::string quoted(const std::string &text) { return "'" + text + "'"; }

RecordingRun run_one(const std::string &sample, const std::string &pace, double seconds, const std::string &folder)
{
    RecordingRun run;
    run.pace = pace;
    const std::string gif = folder + "/" + pace + ".gif";
    char wait[32];
    std::snprintf(wait, sizeof wait, "%.1f", seconds);
    // The subshell types Z twice, holds the input open for the wait, then sends Escape. The order
    // of the redirections matters: standard error is first pointed at the pipe popen reads, then
    // standard output is discarded; the other way round both would be lost.
    const std::string command = "(printf ZZ; sleep " + std::string(wait) + "; printf '\\033') | env QUILVEN_VIDEO=none "
                                "QUILVEN_PACE=" + pace + " QUILVEN_RECORD=" + quoted(gif) + " QUILVEN_RECORD_LIMIT= " +
                                quoted(QUILVEN_BINARY) + " " + quoted(sample) + " 2>&1 >/dev/null";
    FILE *program = popen(command.c_str(), "r");
    std::string err;
    char line[512];
    while (program && std::fgets(line, sizeof line, program))
        err += line;
    // Only a failed popen or pclose counts here. A nonzero exit status does not rule the run out;
    // the saved message and the file decide.
    const int status = program ? pclose(program) : -1;
    // Groups 1 and 2 are frames and seconds; group 4 is the pictures lost, in a clause that may be
    // absent. "350 frames, 5.00 s, 1.2 MB; 3 pictures" gives 350, 5.00 and 3, and without the last
    // clause lost is 0.
    const std::regex saved("recording saved as [^:]+: ([0-9]+) frames, ([0-9.]+) s, [0-9.]+ MB(; ([0-9]+) pictures)?");
    std::smatch found;
    if (status == -1 || !std::regex_search(err, found, saved) || !std::filesystem::exists(gif)) {
        run.note = "no recording: " + (err.empty() ? std::string("the program said nothing") : err);
        return run;
    }
    run.ran = true;
    run.frames = std::stoi(found[1]);
    run.seconds = std::stod(found[2]);
    run.lost = found[4].matched ? std::stoi(found[4]) : 0;
    // Taken from the file itself, in units of 1e6 bytes, as the pattern skips over the figure the
    // program prints.
    run.megabytes = static_cast<double>(std::filesystem::file_size(gif)) / 1e6;
    run.said_unpaced = err.find("press P") != std::string::npos;
    return run;
}

} // namespace

// Both paces are run whatever the value of seconds, so the empty vector that the table reports as
// not run has to come from a caller that skips this call.
std::vector<RecordingRun> run_recordings(const std::string &sample, double seconds)
{
    // The process id keeps benches running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quilven-bench-recording-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<RecordingRun> runs;
    for (const char *pace : {"display", "off"})
        runs.push_back(run_one(sample, pace, seconds, folder.string()));
    std::filesystem::remove_all(folder);
    return runs;
}

void recording_table(const std::vector<RecordingRun> &runs, const std::string &out)
{
    std::printf("\nRecording (QUILVEN_RECORD, headless: 70 pictures a second), the astronaut turning after key Z:\n");
    std::printf("the GIF's size and frames, and the pictures lost as the recording fell behind the display.\n");
    std::printf("  %-22s %8s %8s %7s %10s %6s %s\n", "pace", "seconds", "MB", "frames", "frames/s", "lost",
                "said unpaced");
    if (runs.empty()) {
        std::printf("  not run (--recording-seconds=0)\n");
        return;
    }
    // Opened only after the check for no runs, so skipping the recordings leaves an existing
    // recording.csv as it was.
    FILE *csv = std::fopen((out + "/recording.csv").c_str(), "w");
    csv_row(csv, {"pace", "seconds", "megabytes", "frames", "frames_per_second", "pictures_lost", "said_unpaced"});
    for (const RecordingRun &run : runs) {
        const std::string label = run.pace == "off" ? "off (unpaced)" : "display";
        // A failed run gets a printed line with its note but no CSV row.
        if (!run.ran) {
            std::printf("  %-22s not run: %s\n", label.c_str(), run.note.c_str());
            continue;
        }
        const double rate = run.seconds > 0 ? run.frames / run.seconds : 0;
        std::printf("  %-22s %8.2f %8.1f %7d %10.1f %6d %s\n", label.c_str(), run.seconds, run.megabytes, run.frames,
                    rate, run.lost, run.said_unpaced ? "yes" : "no");
        csv_row(csv, {run.pace, number(run.seconds, 2), number(run.megabytes, 2), std::to_string(run.frames),
                      number(rate, 1), std::to_string(run.lost), run.said_unpaced ? "yes" : "no"});
    }
    if (csv)
        std::fclose(csv);
}
