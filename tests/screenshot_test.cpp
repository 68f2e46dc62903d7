// Screenshots where the disk cannot take them, as a user meets it: the built
// program on a full disk (a small tmpfs) or under a file-size limit, asked
// for a screenshot at a path that holds a picture already, at a new path, at
// a file the user may not write, at the picture it is showing, and with F12
// in a real window. What was there
// stays byte for byte, nothing is left behind, the failure is said on stderr
// and the run ends with status 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "full_disk.h"
#include "png_reader.h"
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

// A path naming a FIFO or a character device gets the PNG written straight
// into it, and stays what it was; a FIFO nothing reads from is refused at
// once. The devices are nodes of the test's own where it may make them
// (root), so that a program that replaced them would not replace the
// machine's.
TEST(Screenshot, FifosAndDevicesAreWrittenIntoNotReplaced)
{
    const std::string folder = given_folder("special");
    const auto device = [&](const std::string &name, unsigned minor) {
        const std::string node = folder + "/" + name;
        return mknod(node.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0 ? node : "/dev/" + name;
    };
    const std::string null = device("null", 3), full = device("full", 7);
    const std::string fifo = folder + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    const std::string received = folder + "/received";
    const struct {
        std::string path;
        bool reader;
        int status;
        std::string err;
    } cases[] = {
        {null, false, 1, ""},
        {full, false, 2, "quilven: cannot write screenshot " + full + ": No space left on device\n"},
        {fifo, true, 1, ""},
        {fifo, false, 2, "quilven: cannot write screenshot " + fifo + ": nothing reads from it\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path + (c.reader ? " read" : ""));
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        // A reader there before the program, with room for the whole PNG in
        // the pipe, read once the program has ended.
        const int reader = c.reader ? open(c.path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (c.reader) {
            ASSERT_GT(fcntl(reader, F_SETPIPE_SZ, 1 << 20), 0);
        }
        const RunResult r = run_program({folder + "/pic.bmp"}, "x\033", headless_with_screenshot(c.path));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err);
        if (c.reader) {
            std::string bytes;
            char chunk[4096];
            for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;)
                bytes.append(chunk, static_cast<size_t>(n));
            close(reader);
            std::ofstream(received, std::ios::binary) << bytes;
            const PngImage png = read_png(received);
            EXPECT_EQ(png.width, 320);
            EXPECT_EQ(png.height, 200);
        }
        struct stat after {};
        ASSERT_EQ(stat(c.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    // /dev/stdout on a pipe, by a link of the test's own to the same place.
    fs::create_symlink("/proc/self/fd/1", folder + "/stdout");
    const RunResult piped = run_command({"sh", "-c", "\"$0\" \"$1\" | cat > \"$2\"", QUILVEN_BINARY,
                                         folder + "/pic.bmp", received},
                                        "x\033", headless_with_screenshot(folder + "/stdout"));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, "");
    EXPECT_NE(read_file(received).find("\x89PNG\r\n\x1a\n"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(folder + "/stdout"));
    for (const std::string &name : names_in(folder))
        EXPECT_FALSE(name.starts_with(".quilven-")) << name;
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
