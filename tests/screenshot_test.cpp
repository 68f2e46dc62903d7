// Screenshots where the disk cannot take them, as a user meets it: the built
// program on a full disk (a small tmpfs) or under a file-size limit, asked
// for a screenshot at a path that holds a picture already, at a new path, at
// a file the user may not write, at the picture it is showing, and with F12
// in a real window. What was there
// stays byte for byte, nothing is left behind, the failure is said on stderr
// and the run ends with status 2.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "full_disk.h"
#include "run_program.h"
#include "temp_files.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;

const std::string SAMPLE = std::string(QUILVEN_SOURCE_DIR) + "/samples/astronaut.bmp";
const std::string OLD_PICTURE = "the screenshot of an earlier run";

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A folder holding the picture as pic.bmp and an earlier screenshot as shot.png.
std::string given_folder(const std::string &name)
{
    const std::string folder = temp_path(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(SAMPLE, folder + "/pic.bmp");
    std::ofstream(folder + "/shot.png") << OLD_PICTURE;
    return folder;
}

std::vector<std::string> headless_with_screenshot(const std::string &path)
{
    return {"QUILVEN_VIDEO=none", "QUILVEN_SCREENSHOT=" + path};
}

TEST(Screenshot, FullDiskKeepsWhatWasThereAndLeavesNothing)
{
    if (!full_disk_available())
        GTEST_SKIP() << "no mount namespace here for a small tmpfs";
    const std::string given = given_folder("full-given");
    for (const std::string path : {"shot.png", "new.png"}) {
        SCOPED_TRACE(path);
        const std::string out = temp_path("full-out");
        const RunResult r = run_on_full_disk({QUILVEN_BINARY, "pic.bmp"}, given, out, "x\033",
                                             headless_with_screenshot(path));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err, "quilven: cannot write screenshot " + path + ": No space left on device\n");
        EXPECT_EQ(names_in(out), (std::set<std::string>{"pic.bmp", "shot.png"}));
        EXPECT_EQ(read_file(out + "/shot.png"), OLD_PICTURE);
    }
}

// ulimit -f 4: the picture is larger than 4 KiB. The limit no longer ends
// the program in the middle of the file.
TEST(Screenshot, FileSizeLimitKeepsWhatWasThereAndLeavesNothing)
{
    const std::string folder = given_folder("limited");
    const RunResult r =
        run_command({"sh", "-c", "ulimit -f 4 && exec \"$0\" \"$1\"", QUILVEN_BINARY, folder + "/pic.bmp"},
                    "x\033", headless_with_screenshot(folder + "/shot.png"));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "quilven: cannot write screenshot " + folder + "/shot.png: File too large\n");
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"pic.bmp", "shot.png"}));
    EXPECT_EQ(read_file(folder + "/shot.png"), OLD_PICTURE);
}

// A screenshot the user may not write stays as it is, although the folder
// would let a new file take its name. Root may write anything: there the
// program runs as nobody (setpriv).
TEST(Screenshot, FileTheUserMayNotWriteIsNotReplaced)
{
    const fs::path folder = fs::temp_directory_path() / ("quilven-locked-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all); // writable by everyone, as /tmp is
    fs::copy_file(SAMPLE, folder / "pic.bmp");
    fs::permissions(folder / "pic.bmp",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    std::ofstream(folder / "shot.png") << OLD_PICTURE;
    fs::permissions(folder / "shot.png",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> command = {QUILVEN_BINARY, (folder / "pic.bmp").string()};
    if (geteuid() == 0)
        command.insert(command.begin(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    const std::string shot = (folder / "shot.png").string();
    const RunResult r = run_command(command, "x\033", headless_with_screenshot(shot));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "quilven: cannot write screenshot " + shot + ": Permission denied\n");
    EXPECT_EQ(read_file(shot), OLD_PICTURE);
    EXPECT_EQ(names_in(folder.string()), (std::set<std::string>{"pic.bmp", "shot.png"}));
    fs::remove_all(folder);
}

// The picture being shown, by its own name or another: refused, unchanged.
TEST(Screenshot, ThePictureShownIsNeverReplaced)
{
    const std::string folder = given_folder("shown");
    const std::string picture = folder + "/pic.bmp";
    fs::create_symlink("pic.bmp", folder + "/link.png");
    fs::create_hard_link(picture, folder + "/hard.png");
    const std::string before = read_file(picture);
    for (const std::string &path : {picture, folder + "/link.png", folder + "/hard.png"}) {
        SCOPED_TRACE(path);
        const RunResult r = run_program({picture}, "x\033", headless_with_screenshot(path));
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.err,
                  "quilven: cannot write screenshot " + path + ": it is the picture quilven is showing\n");
        EXPECT_EQ(read_file(picture), before);
    }
    EXPECT_EQ(names_in(folder), (std::set<std::string>{"pic.bmp", "shot.png", "link.png", "hard.png"}));
}

// F12 on a full disk, in a real window: no numbered file, full or empty, and
// no draft; the run says so and ends with 2.
TEST(Screenshot, F12OnAFullDiskLeavesNothing)
{
    if (!full_disk_available())
        GTEST_SKIP() << "no mount namespace here for a small tmpfs";
    XServer x(640, 480);
    const std::string given = given_folder("f12-given");
    const std::string out = temp_path("f12-out");
    // A key on standard input starts the frame loop; once the window's title
    // names the method (after the loop's first second) it shows frames, and
    // takes its keys from xdotool. Standard input is a FIFO the shell holds
    // open, so it never ends.
    const char DRIVE[] = R"(
mkfifo .keys && exec 3<>.keys || exit 126
"$0" pic.bmp <.keys >/dev/null 3>&- &
printf x >&3
window=$(xdotool search --sync --onlyvisible --name '^quilven - ') || exit 126
xdotool key --window "$window" y F12 Escape 2>/dev/null # the last key-up may find the window gone
wait $!
status=$?
rm .keys
exit $status
)";
    const RunResult r = run_on_full_disk(
        {"sh", "-c", DRIVE, QUILVEN_BINARY}, given, out, "",
        {"DISPLAY=" + x.display(), "WAYLAND_DISPLAY", "QUILVEN_VIDEO=window", "QUILVEN_SCREENSHOT"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "quilven: no screenshot saved: No space left on device\n");
    EXPECT_EQ(names_in(out), (std::set<std::string>{"pic.bmp", "shot.png"}));
}

} // namespace
