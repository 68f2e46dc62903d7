// Screenshots where the disk cannot take them or the path may not be
// followed, as a user meets it: the built program on a full disk (a small
// tmpfs) or under a file-size limit, asked for a screenshot at a path that
// holds a picture already, at a new path, at a file the user may not write,
// at the picture it is showing, at another user's symbolic link, and with
// F12 in a real window. What was there stays byte for byte, nothing is left
// behind, the failure is said on stderr and the run ends with status 2.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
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

// A user of the machine's own for the length of a test, removed with it.
class SecondUser {
public:
    SecondUser() : name_("quilven-test-" + std::to_string(getpid()))
    {
        const RunResult r = run_command({"useradd", "--no-create-home", "--no-user-group", "--shell",
                                         "/usr/sbin/nologin", name_},
                                        "");
        if (r.status != 0)
            throw std::runtime_error("useradd " + name_ + ": " + r.err);
        const passwd *entry = getpwnam(name_.c_str());
        if (!entry)
            throw std::runtime_error("useradd made no " + name_);
        uid_ = entry->pw_uid;
        gid_ = entry->pw_gid;
    }
    ~SecondUser() { run_command({"userdel", name_}, ""); }
    SecondUser(const SecondUser &) = delete;
    SecondUser &operator=(const SecondUser &) = delete;
    uid_t uid() const { return uid_; }
    gid_t gid() const { return gid_; }

private:
    std::string name_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// fs.protected_symlinks at 1 while one lives, then as it was.
class ProtectedSymlinks {
public:
    ProtectedSymlinks() : old_(read_file(FILE)) { ok_ = !old_.empty() && set("1\n"); }
    ~ProtectedSymlinks()
    {
        if (!old_.empty())
            set(old_);
    }
    ProtectedSymlinks(const ProtectedSymlinks &) = delete;
    ProtectedSymlinks &operator=(const ProtectedSymlinks &) = delete;
    bool ok() const { return ok_; }

private:
    static constexpr char FILE[] = "/proc/sys/fs/protected_symlinks";
    static bool set(const std::string &value)
    {
        const int fd = open(FILE, O_WRONLY | O_CLOEXEC);
        const bool written = fd >= 0 && write(fd, value.data(), value.size()) == ssize_t(value.size());
        return fd >= 0 && close(fd) == 0 && written && read_file(FILE) == value;
    }
    std::string old_;
    bool ok_ = false;
};

// The kernel's own answer, for an ordinary open by root: may it follow the
// links at path? (O_PATH opens nothing, yet asks the same rule.)
bool kernel_follows(const std::string &path)
{
    const int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd >= 0)
        close(fd);
    return fd >= 0 || errno != EACCES;
}

// The screenshot's path is a symbolic link, run as root. Another user's
// link in a sticky folder that anyone may write, or a link that leads to
// one, is not followed, as the kernel's open would not follow it: the run
// says so and ends with 2, the file it leads to (root's, mode 600) is
// untouched, and nothing is written anywhere. Every other link is followed,
// whether its file exists or not: the PNG replaces or makes that file (its
// mode kept), and the link stays.
TEST(Screenshot, AStrangersLinkInAStickyFolderIsNotFollowed)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user and to set fs.protected_symlinks";
    if (run_command({"sh", "-c", "command -v useradd && command -v userdel"}, "").status != 0)
        GTEST_SKIP() << "no useradd or userdel here, to make a second user";
    const ProtectedSymlinks protection;
    if (!protection.ok())
        GTEST_SKIP() << "fs.protected_symlinks cannot be set to 1 here";
    const SecondUser stranger;

    std::string base = temp_path("links-XXXXXX");
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    const std::string sticky = base + "/sticky", strangers = base + "/strangers", open_folder = base + "/open",
                      own = base + "/own";
    for (const std::string &folder : {sticky, strangers, open_folder, own})
        fs::create_directory(folder);
    for (const std::string &folder : {sticky, strangers})
        ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    ASSERT_EQ(chmod(open_folder.c_str(), 0777), 0);
    ASSERT_EQ(chown(strangers.c_str(), stranger.uid(), stranger.gid()), 0);
    const std::string victim = own + "/victim.txt", fresh = own + "/fresh.png";
    const std::string SECRET = "root's own, mode 600\n";

    struct Link {
        std::string path, text;
        bool strangers;
    };
    const std::string REFUSED = " a symbolic link of another user in a sticky folder that anyone may write,"
                                " which is not followed\n";
    const struct {
        std::string what;
        std::vector<Link> links; // the screenshot's path first
        std::string lands;       // the file the links lead to
        std::string err;
    } cases[] = {
        {"a stranger's link in a sticky folder", {{sticky + "/evil.png", victim, true}}, victim,
         "quilven: cannot write screenshot " + sticky + "/evil.png: it is" + REFUSED},
        {"a stranger's link that leads nowhere", {{sticky + "/evil.png", fresh, true}}, fresh,
         "quilven: cannot write screenshot " + sticky + "/evil.png: it is" + REFUSED},
        {"root's link to a stranger's link",
         {{sticky + "/mine.png", "evil.png", false}, {sticky + "/evil.png", victim, true}}, victim,
         "quilven: cannot write screenshot " + sticky + "/mine.png: it leads to " + sticky + "/evil.png," +
             REFUSED},
        {"root's link in a sticky folder", {{sticky + "/mine.png", victim, false}}, victim, ""},
        {"root's link that leads nowhere", {{sticky + "/mine.png", fresh, false}}, fresh, ""},
        {"a stranger's link in a folder that is not sticky", {{open_folder + "/theirs.png", victim, true}}, victim,
         ""},
        {"a stranger's link in the stranger's own sticky folder", {{strangers + "/theirs.png", victim, true}},
         victim, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(fresh);
        std::ofstream(victim) << SECRET;
        ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
        for (const Link &link : c.links) {
            fs::create_symlink(link.text, link.path);
            if (link.strangers) {
                ASSERT_EQ(lchown(link.path.c_str(), stranger.uid(), stranger.gid()), 0);
            }
        }
        const std::string path = c.links.front().path;
        const bool followed = c.err.empty();
        EXPECT_EQ(kernel_follows(path), followed) << "the table against the kernel's rule";

        const RunResult r = run_program({SAMPLE}, "x\033", headless_with_screenshot(path));
        EXPECT_EQ(r.status, followed ? 1 : 2) << r.err;
        EXPECT_EQ(r.err, c.err);
        if (followed) {
            const PngImage png = read_png(c.lands);
            EXPECT_EQ(png.width, 320);
            EXPECT_EQ(png.height, 200);
        } else if (c.lands == victim) {
            const std::string now = read_file(victim);
            EXPECT_TRUE(now == SECRET) << victim << " changed: " << now.size() << " bytes now";
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(fresh)));
        }
        if (c.lands == victim) {
            struct stat st {};
            ASSERT_EQ(stat(victim.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
        for (const Link &link : c.links) {
            EXPECT_TRUE(fs::is_symlink(link.path)) << link.path;
            fs::remove(link.path);
        }
        for (const std::string &folder : {sticky, strangers, open_folder, own})
            for (const std::string &name : names_in(folder))
                EXPECT_FALSE(name.starts_with(".quilven-")) << folder << "/" << name;
    }
    fs::remove_all(base);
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
