// What a recording costs, measured with the built program as a user runs
// it: headless, QUILVEN_RECORD set, the keys "ZZ" (key Z's turning
// astronaut) and, some seconds later, ESC; once paced to the display and
// once unpaced, where the loop takes a processor of its own and the
// recording must keep up beside it. The file's size, its frames, and the
// pictures lost as the recording fell behind, from the file and the
// program's own summary on standard error.
#pragma once
#include <string>
#include <vector>

struct RecordingRun {
    std::string pace; // QUILVEN_PACE
    bool ran = false;
    std::string note; // why it did not run
    double seconds = 0, megabytes = 0;
    int frames = 0, lost = 0;
    bool said_unpaced = false; // the note with the advice to press P
};

// Each pace for seconds, in a temporary folder removed after.
std::vector<RecordingRun> run_recordings(const std::string &sample, double seconds);

// The table, and recording.csv in out.
void recording_table(const std::vector<RecordingRun> &runs, const std::string &out);
