// Recordings as a user makes them: the built program records a key script
// headless, in a real window (Xvfb) and in a terminal (a pseudo-terminal),
// by QUILVEN_RECORD and by Shift+F12, and the GIF is decoded by giflib's
// reader (tests/support/gif_reader.h, which composes the frames as a viewer
// does). Every frame is the reference picture of one of the run's frames,
// drawn apart from the program (reference_screens.h), index for index in
// the DAC's colours, in the order the run drew them; each frame is cropped
// to exactly what changed; the last is QUILVEN_SCREENSHOT's picture; the
// delays add up to the time the test measured the run record. Then the
// size limit, and disks and readers that give out, where the run goes on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/buffers.h"
#include "filter_frames.h"
#include "full_disk.h"
#include "gif_reader.h"
#include "live_program.h"
#include "png_reader.h"
#include "pty_session.h"
#include "reference_screens.h"
#include "reference_views.h"
#include "run_program.h"
#include "temp_files.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int TIMEOUT_S = 120;
const std::string SAMPLE_NAME = "astronaut.bmp";
const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/" + SAMPLE_NAME;
const std::string ESC = "\x1b";
const std::string SHIFT_F12 = "\x1b[24;2~"; // as xterm and its kin send it
const float Z_SPIN = static_cast<float>(-0.1);
const float Z_ANGLE = static_cast<float>(1.570795);
constexpr double TURN = 0.7853975; // U, added in double

void pause_s(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string folder_for(const std::string &name)
{
    const std::string folder = temp_path(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::set<std::string> names_in(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// ---- What the run shows ---------------------------------------------------

// The pictures a run shows after "ZZ" (the first starts the loop, which
// reads the second), in the order the loop draws them: first the screen
// as the mode set left it, nothing drawn yet; then frame j's, drawn by the
// fixed-point method at key Z's scale, the angle advanced j - 1 times by
// Z's spin.
std::vector<Frame> turning_after_z(int frames)
{
    const Sample &s = sample(SAMPLE_NAME);
    std::vector<Frame> pictures = {Frame(COMPOSITE_BYTES, 0)};
    float angle = Z_ANGLE;
    for (int j = 1; j <= frames; ++j) {
        pictures.push_back(reference_screen(s, fixed_reference, 0.5f, angle));
        angle = advanced(angle, Z_SPIN, 1);
    }
    return pictures;
}

// After "ZY" (scale 1, no turn, no spin): the still picture, then after U
// the same turned an eighth.
std::vector<Frame> still_then_turned()
{
    const Sample &s = sample(SAMPLE_NAME);
    return {reference_screen(s, fixed_reference, 1, 0),
            reference_screen(s, fixed_reference, 1, static_cast<float>(TURN))};
}

// Outside the frame-rate corner, which counts a second's frames.
bool same_outside_overlay(const std::vector<uint8_t> &shown, const Frame &expected)
{
    for (int row = 0; row < SCREEN_HEIGHT; ++row) {
        const int from = row < 16 ? 48 : 0;
        const size_t at = static_cast<size_t>(row) * SCREEN_WIDTH + from;
        if (!std::equal(shown.begin() + at, shown.begin() + (row + 1) * SCREEN_WIDTH, expected.begin() + at))
            return false;
    }
    return true;
}

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect &) const = default;
};
std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << r.width << " x " << r.height << " at " << r.left << ", " << r.top;
}

// Where two composed frames differ.
Rect differing(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    int left = SCREEN_WIDTH, top = SCREEN_HEIGHT, right = -1, bottom = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            if (a[y * SCREEN_WIDTH + x] != b[y * SCREEN_WIDTH + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < 0 ? Rect{} : Rect{left, top, right - left + 1, bottom - top + 1};
}

// Everything a recording of pictures (the run's, in the order drawn) must
// be, that ran for about seconds and ended on last (QUILVEN_SCREENSHOT's
// picture, or the last of pictures where there is none). Returns the
// indices into pictures of the frames, in order.
std::vector<size_t> expect_recording(const GifMovie &movie, const std::vector<Frame> &pictures, double seconds,
                                     const PngImage *last)
{
    std::vector<size_t> shown;
    EXPECT_EQ(movie.width, SCREEN_WIDTH);
    EXPECT_EQ(movie.height, SCREEN_HEIGHT);
    EXPECT_TRUE(movie.loops) << "no loop extension";
    if (movie.frames.empty()) {
        ADD_FAILURE() << "no frame";
        return shown;
    }
    const std::vector<std::array<uint8_t, 3>> colours = screenshot_palette(sample(SAMPLE_NAME));
    long long hundredths = 0;
    size_t from = 0;
    for (size_t i = 0; i < movie.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const GifFrame &f = movie.frames[i];
        EXPECT_GE(f.delay, 2) << "browsers show a delay under 2 hundredths as 10";
        hundredths += f.delay;
        EXPECT_FALSE(f.local_table) << "the DAC never changed";
        EXPECT_TRUE(std::equal(colours.begin(), colours.end(), f.colours.begin())) << "the DAC's colours, widened";
        // Exactly the rectangle that changed: the whole screen first.
        const Rect rect{f.left, f.top, f.width, f.height};
        if (i == 0)
            EXPECT_EQ(rect, (Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT}));
        else
            EXPECT_EQ(rect, differing(movie.frames[i - 1].indices, f.indices)) << "a frame equal to the one before";
        // The run's pictures from the last one shown on: the first that
        // matches (the same again only where the corner changed).
        size_t k = from;
        while (k < pictures.size() && !same_outside_overlay(f.indices, pictures[k]))
            ++k;
        if (k == pictures.size()) {
            ADD_FAILURE() << "no picture of the run from the " << from << "th on";
            return shown;
        }
        shown.push_back(k);
        from = k;
    }
    const GifFrame &end = movie.frames.back();
    if (last) {
        EXPECT_TRUE(same_frame(end.indices, last->pixels)) << "the last frame against QUILVEN_SCREENSHOT";
        EXPECT_EQ(last->palette, colours);
    }
    EXPECT_NEAR(static_cast<double>(hundredths) / 100, seconds, 0.02 * seconds) << "the delays' sum";
    return shown;
}

// The summary line the program ends a recording with.
const std::regex SAVED("quilven: recording saved as ([^:]+): ([0-9]+) frames, ([0-9.]+) s, ([0-9.]+) MB\n");

// ---- Headless ------------------------------------------------------------------

// A run at display pace that records itself, keys from a pipe: "ZZ" (and
// then more keys, if given), a wait of seconds, ESC.
struct Recorded {
    int status = -1;
    std::string err;
    double seconds = 0; // from the keys that start it to ESC, by the test's clock
};

// The start prompt is up: the program reads its keys from here on.
void wait_for_prompt(const LiveProgram &program)
{
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    while (program.out().find("Press any key") == std::string::npos && Clock::now() < deadline)
        pause_s(0.02);
}

Recorded record_run(const std::string &folder, std::vector<std::string> env, double seconds,
                    const std::string &more_keys = "")
{
    env.insert(env.end(), {"QUILVEN_PACE=display", "QUILVEN_RECORD=rec.gif", "QUILVEN_SCREENSHOT=last.png"});
    LiveProgram program({SAMPLE}, env, folder);
    wait_for_prompt(program);
    const Clock::time_point start = Clock::now();
    program.type("ZZ" + more_keys);
    pause_s(seconds);
    program.type(ESC);
    Recorded r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.status = program.wait(TIMEOUT_S);
    r.err = program.err();
    return r;
}

void expect_run_recorded(const std::string &folder, const Recorded &r, double least_rate)
{
    EXPECT_EQ(r.status, 1) << r.err;
    std::smatch saved;
    ASSERT_TRUE(std::regex_match(r.err, saved, SAVED)) << r.err;
    EXPECT_EQ(saved[1], "rec.gif");
    const GifMovie movie = read_gif(folder + "/rec.gif");
    EXPECT_EQ(std::stoul(saved[2]), movie.frames.size());
    const PngImage last = read_png(folder + "/last.png");
    const std::vector<size_t> shown =
        expect_recording(movie, turning_after_z(static_cast<int>(70 * (r.seconds + 5))), r.seconds, &last);
    // From the first frame of graphics on: the first frame is the screen
    // before anything was drawn, or one of the first drawings the display
    // took (a busy machine can keep a display from the first few).
    ASSERT_FALSE(shown.empty());
    EXPECT_LE(shown.front(), 12u);
    // Paced to the display, the loop draws a frame for each picture the
    // display takes (the display starts each retrace once it has asked for
    // the frame), and the recording keeps five of every seven: at most 50
    // frames a second (2 hundredths each) of the 70 the display shows, and
    // no fewer than least_rate, the margin a busy machine needs.
    const double rate = static_cast<double>(movie.frames.size()) / r.seconds;
    EXPECT_LE(rate, 51);
    EXPECT_GE(rate, least_rate);
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"last.png", "rec.gif", "stdout.txt", "stderr.txt"}));
}

TEST(Record, HeadlessRunAtDisplayPace)
{
    const std::string folder = folder_for("headless");
    const Recorded r = record_run(folder, {"QUILVEN_VIDEO=none"}, 3);
    expect_run_recorded(folder, r, 40);
}

// Unpaced, the loop draws many frames for each picture recorded: said once,
// with the advice to press P; the recording still takes the display's pace.
TEST(Record, UnpacedLoopIsSaidSo)
{
    const std::string folder = folder_for("unpaced");
    LiveProgram program({SAMPLE}, {"QUILVEN_VIDEO=none", "QUILVEN_RECORD=rec.gif"}, folder);
    program.type("ZZ");
    pause_s(2.5);
    program.type(ESC);
    EXPECT_EQ(program.wait(TIMEOUT_S), 1);
    const std::string err = program.err();
    const std::regex unpaced("quilven: the loop runs unpaced while it records \\(([0-9]+) frames a picture shown\\), "
                             "so the pictures recorded turn by unrelated angles; press P to pace the loop to the "
                             "display\n");
    std::smatch said;
    ASSERT_TRUE(std::regex_search(err, said, unpaced)) << err;
    EXPECT_GT(std::stoi(said[1]), 2);
    EXPECT_TRUE(std::regex_search(err, SAVED)) << err;
    const GifMovie movie = read_gif(folder + "/rec.gif");
    EXPECT_LE(static_cast<double>(movie.frames.size()), 51 * 2.5 + 1);
}

// A size limit ends the recording complete, with a note, and the run goes on.
TEST(Record, SizeLimitEndsTheRecording)
{
    const std::string folder = folder_for("limit");
    const Recorded r = record_run(folder, {"QUILVEN_VIDEO=none", "QUILVEN_RECORD_LIMIT=1"}, 3);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string note =
        "quilven: the recording reached its size limit, 1.0 MB (QUILVEN_RECORD_LIMIT), and ends there\n";
    ASSERT_TRUE(r.err.starts_with(note)) << r.err;
    EXPECT_TRUE(std::regex_match(r.err.substr(note.size()), SAVED)) << r.err;
    EXPECT_LE(fs::file_size(folder + "/rec.gif"), 1'000'000u);
    const GifMovie movie = read_gif(folder + "/rec.gif");
    const std::vector<Frame> pictures = turning_after_z(static_cast<int>(70 * (r.seconds + 5)));
    long long hundredths = 0;
    for (const GifFrame &f : movie.frames)
        hundredths += f.delay;
    // Whole frames of the run up to the limit, about a second of them.
    expect_recording(movie, pictures, static_cast<double>(hundredths) / 100, nullptr);
    EXPECT_LT(hundredths, 250);
}

// A limit that is no whole number of megabytes is said at power-on.
TEST(Record, LimitThatIsNoNumberIsSaid)
{
    for (const std::string value : {"lots", "0", "-5", "1.5", "1000001"}) {
        const RunResult r = run_program({}, "", {"QUILVEN_RECORD_LIMIT=" + value});
        EXPECT_TRUE(r.err.starts_with("quilven: QUILVEN_RECORD_LIMIT=" + value +
                                      " is not a whole number of megabytes from 1 to 1000000; using 200\n"))
            << r.err;
    }
}

// A recording that cannot be written ends with a message; the run goes on to
// its closing text and its screenshot, and ends with status 2. A full
// device from the first byte, a FIFO whose reader gives out (and with it the
// pipe: no SIGPIPE ends the run), a path that is refused before anything is
// written.
TEST(Record, WritesThatFailEndTheRecordingNotTheRun)
{
    const std::string folder = folder_for("failing");
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const struct {
        std::string path, reader, why;
    } cases[] = {
        {"/dev/full", "", "No space left on device"},
        {fifo, "head -c 1000 \"$0\" >/dev/null", "Broken pipe"},
        {SAMPLE, "", "it is the picture quilven is showing"},
        {folder, "", "Is a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        fs::remove(folder + "/last.png");
        // The reader is there before the program: the test's own end for
        // writing waits for it to open, and stays open, so that the reader
        // sees no end before the program's bytes.
        pid_t reader = -1;
        int held = -1;
        if (!c.reader.empty()) {
            reader = fork();
            if (reader == 0) {
                execl("/bin/sh", "sh", "-c", c.reader.c_str(), fifo.c_str(), nullptr);
                _exit(127);
            }
            held = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(held, 0);
        }
        LiveProgram program({SAMPLE}, {"QUILVEN_VIDEO=none", "QUILVEN_PACE=display", "QUILVEN_RECORD=" + c.path,
                                       "QUILVEN_SCREENSHOT=" + folder + "/last.png"},
                            folder);
        program.type("ZZ");
        pause_s(1.5);
        program.type(ESC);
        EXPECT_EQ(program.wait(TIMEOUT_S), 2);
        EXPECT_EQ(program.err(), "quilven: cannot record to " + c.path + ": " + c.why + "; the run goes on without it\n");
        EXPECT_NE(program.out().find("Psst. Testing out the original code"), std::string::npos);
        EXPECT_NO_THROW(read_png(folder + "/last.png"));
        if (reader > 0) {
            close(held);
            kill(reader, SIGKILL);
            waitpid(reader, nullptr, 0);
        }
    }
}

// A FIFO whose reader waits before it reads: the recording's thread waits
// on the pipe, the queue fills, and the pictures that find it full are lost
// and counted at the end; the loop and the display go on, and the GIF the
// reader gets is whole, its frames the run's pictures, in order.
TEST(Record, PicturesLostToAFullQueueAreCounted)
{
    const std::string folder = folder_for("slow-reader");
    const std::string fifo = folder + "/fifo", received = folder + "/received.gif";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const pid_t reader = fork();
    if (reader == 0) {
        execl("/bin/sh", "sh", "-c", "exec 3<\"$0\"; sleep 1.5; exec cat <&3 >\"$1\"", fifo.c_str(),
              received.c_str(), nullptr);
        _exit(127);
    }
    const int held = open(fifo.c_str(), O_WRONLY | O_CLOEXEC); // lets the reader's open through
    ASSERT_GE(held, 0);
    LiveProgram program({SAMPLE}, {"QUILVEN_VIDEO=none", "QUILVEN_PACE=display", "QUILVEN_RECORD=" + fifo}, folder);
    wait_for_prompt(program);
    program.type("ZZ");
    pause_s(3);
    program.type(ESC);
    EXPECT_EQ(program.wait(TIMEOUT_S), 1);
    close(held);
    int status = 0;
    waitpid(reader, &status, 0);
    const std::regex lost(
        "quilven: recording saved as [^:]+: [0-9]+ frames, [0-9.]+ s, [0-9.]+ MB; ([0-9]+) pictures were lost, as the "
        "recording fell behind the display\n");
    const std::string err = program.err();
    std::smatch said;
    ASSERT_TRUE(std::regex_match(err, said, lost)) << err;
    EXPECT_GT(std::stoi(said[1]), 10);
    const GifMovie movie = read_gif(received);
    long long hundredths = 0;
    for (const GifFrame &f : movie.frames)
        hundredths += f.delay;
    expect_recording(movie, turning_after_z(70 * 10), static_cast<double>(hundredths) / 100, nullptr);
}

// A disk that fills while it records: the file that was there stays as it
// was, no draft is left behind, and the run goes on.
TEST(Record, DiskThatFillsLeavesWhatWasThere)
{
    if (!full_disk_available())
        GTEST_SKIP() << "no mount namespace here for a small tmpfs";
    const std::string given = folder_for("filling-given");
    fs::copy_file(SAMPLE, given + "/pic.bmp");
    std::ofstream(given + "/rec.gif") << "an earlier recording";
    const std::string out = temp_path("filling-out");
    const std::string shot = folder_for("filling-shot") + "/last.png";
    // The keys come through a FIFO the shell holds open, so that the run
    // records for a second and a half before ESC.
    const char DRIVE[] = R"(
mkfifo .keys && exec 3<>.keys || exit 126
"$0" pic.bmp <.keys >/dev/null 3>&- &
printf ZZ >&3
sleep 1.5
printf '\033' >&3
wait $!
status=$?
rm .keys
exit $status
)";
    const RunResult r = run_on_full_disk({"sh", "-c", DRIVE, QUILVEN_BINARY}, given, out, "",
                                         {"QUILVEN_VIDEO=none", "QUILVEN_PACE=display", "QUILVEN_RECORD=rec.gif",
                                          "QUILVEN_SCREENSHOT=" + shot},
                                         100'000);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "quilven: cannot record to rec.gif: No space left on device; the run goes on without it\n");
    EXPECT_EQ(names_in(out), (std::set<std::string>{"pic.bmp", "rec.gif"}));
    std::ifstream kept(out + "/rec.gif");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "an earlier recording");
    EXPECT_NO_THROW(read_png(shot));
}

// ---- In the window ----------------------------------------------------------------

TEST(Record, WindowRunAtDisplayPace)
{
    signal(SIGPIPE, SIG_IGN);
    XServer x(1024, 768);
    const std::string folder = folder_for("window");
    // With the precision view on (E): its tint is the window's, over the
    // picture, and the recording keeps the PC's frames as they are.
    const Recorded r =
        record_run(folder, {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO=window"}, 4, "E");
    expect_run_recorded(folder, r, 30); // Xvfb draws in software, beside the program
}

// Shift+F12 starts a recording, and again ends it: quilven-0000.gif, the
// still picture and then the one turned by U, each as long as it was shown.
TEST(Record, ShiftF12InTheWindow)
{
    signal(SIGPIPE, SIG_IGN);
    XServer x(1024, 768);
    const std::string folder = folder_for("window-key");
    LiveProgram program({SAMPLE},
                        {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO=window", "QUILVEN_PACE=display",
                         "QUILVEN_RECORD"},
                        folder);
    program.type("ZY");
    const std::string window = x.wait_for_window("quilven", TIMEOUT_S);
    x.wait_for_title(window, "quilven - ", TIMEOUT_S);
    x.key(window, "shift+F12");
    x.wait_for_title(window, "quilven - I fixed point", TIMEOUT_S);
    pause_s(1);
    program.type("U");
    pause_s(1);
    x.key(window, "shift+F12");
    // The title says so while it records; the note comes once it is written.
    const auto deadline = Clock::now() + std::chrono::seconds(TIMEOUT_S);
    while (!std::regex_search(program.err(), SAVED) && Clock::now() < deadline)
        pause_s(0.1);
    x.key(window, "Escape");
    EXPECT_EQ(program.wait(TIMEOUT_S), 1);
    const std::string err = program.err();
    ASSERT_TRUE(err.starts_with("quilven: recording (Shift+F12 ends it)\n")) << err;
    std::smatch saved;
    const std::string rest = err.substr(err.find('\n') + 1);
    ASSERT_TRUE(std::regex_match(rest, saved, SAVED)) << err;
    EXPECT_EQ(saved[1], "quilven-0000.gif");
    const GifMovie movie = read_gif(folder + "/quilven-0000.gif");
    long long hundredths = 0;
    for (const GifFrame &f : movie.frames)
        hundredths += f.delay;
    const std::vector<size_t> shown = expect_recording(movie, still_then_turned(), static_cast<double>(hundredths) / 100,
                                                       nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_EQ(shown.back(), 1u);
    EXPECT_NEAR(static_cast<double>(hundredths) / 100, 2, 0.5);
}

// ---- In the terminal ----------------------------------------------------------------

PtyStart terminal_start(const std::string &folder, std::vector<std::string> env)
{
    PtyStart start;
    start.env = {"QUILVEN_VIDEO=terminal", "QUILVEN_TERMINAL=blocks", "COLORTERM=truecolor", "QUILVEN_SLOW_LINK=whole"};
    start.env.insert(start.env.end(), env.begin(), env.end());
    start.shell_before = "cd '" + folder + "'";
    start.size = {160, 60};
    return start;
}

// The terminal's pictures, at most 30 a second: the loop paced to them.
TEST(Record, TerminalRunAtDisplayPace)
{
    const std::string folder = folder_for("terminal");
    PtySession session(terminal_start(
        folder, {"QUILVEN_PACE=display", "QUILVEN_RECORD=rec.gif", "QUILVEN_SCREENSHOT=last.png"}));
    ASSERT_TRUE(session.wait_for("Press any key"));
    const Clock::time_point start = Clock::now();
    session.type("ZZ");
    session.read_for(4000);
    session.type(ESC);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(session.wait_for("recording saved as"));
    session.wait_exit(TIMEOUT_S);
    const GifMovie movie = read_gif(folder + "/rec.gif");
    const PngImage last = read_png(folder + "/last.png");
    const std::vector<size_t> shown =
        expect_recording(movie, turning_after_z(static_cast<int>(70 * (seconds + 5))), seconds, &last);
    EXPECT_LE(static_cast<double>(movie.frames.size()) / seconds, 31);
}

// Shift+F12 in the terminal: the status line says it records; the notes
// wait until the main screen is back.
TEST(Record, ShiftF12InTheTerminal)
{
    const std::string folder = folder_for("terminal-key");
    PtySession session(terminal_start(folder, {"QUILVEN_PACE=display", "QUILVEN_RECORD"}));
    ASSERT_TRUE(session.wait_for("Press any key"));
    session.type("ZY");
    ASSERT_TRUE(session.wait_for("\033[?1049h"));
    session.read_for(500);
    session.type(SHIFT_F12);
    ASSERT_TRUE(session.wait_for("recording (Shift+F12 ends it)"));
    session.read_for(1000);
    session.type("U");
    session.read_for(1000);
    session.type(SHIFT_F12);
    session.read_for(1000);
    session.type(ESC);
    session.wait_exit(TIMEOUT_S);
    const size_t left = session.output.rfind("\033[?1049l");
    ASSERT_NE(left, std::string::npos);
    const std::string after = session.output.substr(left);
    EXPECT_NE(after.find("quilven: recording (Shift+F12 ends it)\r\n"), std::string::npos) << after;
    EXPECT_NE(after.find("quilven: recording saved as quilven-0000.gif: "), std::string::npos) << after;
    const GifMovie movie = read_gif(folder + "/quilven-0000.gif");
    long long hundredths = 0;
    for (const GifFrame &f : movie.frames)
        hundredths += f.delay;
    const std::vector<size_t> shown =
        expect_recording(movie, still_then_turned(), static_cast<double>(hundredths) / 100, nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_EQ(shown.back(), 1u);
}

} // namespace
