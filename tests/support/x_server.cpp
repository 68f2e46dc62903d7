/*
 * Starts Xvfb, and evilwm on request, as child processes, then works on that display in two ways.
 * Window searches, keys, titles and whole-screen pictures go through run(), which starts an
 * external tool with DISPLAY set and throws when it fails. The close message and the timed pixel
 * reads open an Xlib connection that lasts for the one call. Window ids travel as decimal strings:
 * wait_for_window finds one and the other methods take it back.
 */
#include "x_server.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "run_program.h"

extern char **environ;

namespace {

[[noreturn]] void fail(const std::string &what) { throw std::runtime_error("XServer: " + what); }

// Xvfb writes the display number it chose to this descriptor once it is ready.
std::string start_xvfb(int width, int height, int &pid)
{
    int fds[2];
    if (pipe(fds) != 0)
        fail(std::string("pipe: ") + std::strerror(errno));
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Without -noreset the server would reset itself when its last client leaves, which happens
    // between two runs of the tools.
    const char *argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                          screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child keeps just the writing end, and the parent closes its own copy of that end after
    // the spawn. If Xvfb exits early, the read below then sees the end of the pipe instead of
    // waiting.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (error != 0) {
        ::close(fds[0]);
        fail(std::string("cannot start Xvfb: ") + std::strerror(error));
    }
    // The number is collected a byte at a time up to the newline: "99\n" becomes ":99". A timeout
    // or a closed pipe before the first digit leaves it empty, which is taken as a failed start.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    char c;
    // A slow machine may take its time; Xvfb gives up by itself if it cannot run.
    while (::poll(&ready, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    // The object is not yet built, so no destructor would end this child.
    if (number.empty()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        fail("Xvfb did not report a display");
    }
    return ":" + number;
}

// A connection of the test's own to the server, for what the X tools do not do.
struct Connection {
    Display *display;
    // Throwing from the constructor means the destructor does not run, so XCloseDisplay is not
    // given a null display. Once built, the connection is closed on exceptions too.
    explicit Connection(const std::string &name) : display(XOpenDisplay(name.c_str()))
    {
        if (!display)
            fail("cannot open display " + name);
    }
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
};

// The close button's message.
void send_delete_window(const std::string &display, unsigned long window)
{
    Connection x(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x.display, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the data as longs, also where a long has 64 bits.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(x.display, window, False, NoEventMask, &event);
    // Xlib only buffers the request; this sends it and waits until the server has processed it.
    XSync(x.display, False);
}

// P6 PPM: "P6", width, height, maximum value, one whitespace, the pixels.
ScreenCapture parse_ppm(const std::string &bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int max = 0;
    ScreenCapture capture;
    in >> magic >> capture.width >> capture.height >> max;
    // A field that could not be read is left at or set to 0, so a broken header is refused by the
    // same test.
    if (magic != "P6" || max != 255 || capture.width <= 0 || capture.height <= 0)
        fail("import gave no 8-bit PPM");
    // Exactly one byte is skipped, since a first pixel byte such as 0x20 or 0x0A would also count
    // as whitespace.
    in.get();
    const size_t size = static_cast<size_t>(capture.width) * capture.height * 3;
    const size_t start = static_cast<size_t>(in.tellg());
    // A 2 x 2 picture with the header "P6\n2 2\n255\n" needs 11 + 12 = 23 bytes. Bytes after the
    // pixels are ignored.
    if (bytes.size() < start + size)
        fail("import's PPM is cut short");
    capture.rgb.assign(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                       bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
    return capture;
}

} // namespace

// start_xvfb fills in pid_ while display_ is being initialised. This needs pid_ to be declared
// before display_: the other way round, its default of -1 would overwrite the number and stop()
// would leave Xvfb running.
XServer::XServer(int width, int height, bool window_manager) : display_(start_xvfb(width, height, pid_))
{
    if (!window_manager)
        return;
    // evilwm, small as window managers go, does what fullscreen needs.
    const std::string display = "DISPLAY=" + display_;
    const char *argv[] = {"evilwm", nullptr};
    std::vector<std::string> env{display};
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            env.emplace_back(*e);
    std::vector<char *> c_env;
    for (std::string &e : env)
        c_env.push_back(e.data());
    c_env.push_back(nullptr);
    const int error =
        posix_spawnp(&wm_pid_, "evilwm", nullptr, nullptr, const_cast<char **>(argv), c_env.data());
    if (error != 0) {
        // Xvfb already runs, and the destructor is not called when the constructor throws.
        stop();
        fail(std::string("cannot start evilwm: ") + std::strerror(error));
    }
    // It has taken over once it answers for the root window.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) {
            stop();
            fail("evilwm did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

XServer::~XServer() { stop(); }

void XServer::stop()
{
    // The window manager goes first, while its display still exists. Each number is set to -1 once
    // reaped, so the destructor can follow an explicit stop().
    for (int *pid : {&wm_pid_, &pid_}) {
        if (*pid > 0) {
            ::kill(*pid, SIGTERM);
            ::kill(*pid, SIGCONT); // a frozen server takes it only once it runs
            ::waitpid(*pid, nullptr, 0);
            *pid = -1;
        }
    }
}

void XServer::freeze() const { ::kill(pid_, SIGSTOP); }

void XServer::thaw() const { ::kill(pid_, SIGCONT); }

std::string XServer::run(const std::vector<std::string> &argv, int timeout_s) const
{
    // argv needs at least two entries, because the error message below names the tool and its
    // first argument.
    const RunResult r = run_command(argv, "", {"DISPLAY=" + display_}, timeout_s);
    if (r.status != 0)
        fail(argv[0] + " " + argv[1] + " failed (" + std::to_string(r.status) + "): " + r.err);
    return r.out;
}

std::string XServer::wait_for_window(const std::string &name, int timeout_s) const
{
    // The pattern for the name "Card" matches "Card" and "Card 2" but not "Cards". The name is put
    // into a regular expression as it is, so characters such as a dot or a bracket act as pattern
    // signs. --sync makes xdotool wait, and run()'s time limit ends the wait.
    std::string id =
        run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^" + name + "( |$)"}, timeout_s);
    // xdotool prints one id per line when several windows match; the first is taken.
    id = id.substr(0, id.find('\n'));
    if (id.empty())
        fail("no window named " + name);
    return id;
}

WindowGeometry XServer::geometry(const std::string &window) const
{
    // --shell prints WINDOW=, X=, Y=, WIDTH=, HEIGHT=, SCREEN= lines.
    std::istringstream lines(run({"xdotool", "getwindowgeometry", "--shell", window}));
    WindowGeometry g;
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        // Lines without an equals sign are skipped, and a value that is not printed stays 0.
        if (eq == std::string::npos)
            continue;
        const std::string name = line.substr(0, eq);
        const int value = std::stoi(line.substr(eq + 1));
        if (name == "X")
            g.x = value;
        else if (name == "Y")
            g.y = value;
        else if (name == "WIDTH")
            g.width = value;
        else if (name == "HEIGHT")
            g.height = value;
    }
    return g;
}

std::string XServer::name(const std::string &window) const
{
    std::string title = run({"xdotool", "getwindowname", window});
    // Just the one newline that xdotool adds is removed.
    if (!title.empty() && title.back() == '\n')
        title.pop_back();
    return title;
}

std::string XServer::wait_for_title(const std::string &window, const std::string &prefix, int timeout_s) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
    for (;;) {
        const std::string title = name(window);
        if (title.starts_with(prefix))
            return title;
        // The title is read before the clock is checked, so even a limit of 0 looks once.
        if (std::chrono::steady_clock::now() > deadline)
            fail("window " + window + " is still called \"" + title + "\", not \"" + prefix + "...\"");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void XServer::key(const std::string &window, const std::string &keys) const
{
    run({"xdotool", "key", "--window", window, keys});
}

void XServer::move_pointer(int x, int y) const { run({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

void XServer::close_window(const std::string &window) const
{
    // std::stoul reads the id as decimal, the form in which xdotool prints it.
    send_delete_window(display_, std::stoul(window));
}

void XServer::kill_client(const std::string &window) const { run({"xdotool", "windowkill", window}); }

ScreenCapture XServer::capture() const
{
    return parse_ppm(run({"import", "-window", "root", "-depth", "8", "ppm:-"}));
}

std::vector<ScreenCapture> XServer::captures(const std::string &window, const WindowGeometry &part, int count,
                                             std::chrono::milliseconds apart) const
{
    Connection x(display_);
    const Window id = std::stoul(window);
    std::vector<XImage *> images;
    std::vector<std::chrono::steady_clock::time_point> answered;
    for (int i = 0; i < count; ++i) {
        // The wait counts from the last answer: with 100 ms apart and an answer at 130 ms, the
        // next read starts at 230 ms.
        if (i > 0)
            std::this_thread::sleep_until(answered.back() + apart);
        XImage *image = XGetImage(x.display, id, part.x, part.y, static_cast<unsigned>(part.width),
                                  static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
        if (!image) {
            // The images are raw pointers, so those already taken are freed before fail() throws.
            for (XImage *taken : images)
                XDestroyImage(taken);
            fail("cannot read window " + window);
        }
        images.push_back(image);
        answered.push_back(std::chrono::steady_clock::now());
    }
    // A mask's lowest set bit: where its 8 bits of colour start (the 24-bit screen).
    const auto shift = [](unsigned long mask) { return mask ? __builtin_ctzl(mask) : 0; };
    // Conversion goes pixel by pixel; doing it between the reads would stretch the gaps between
    // the pictures.
    std::vector<ScreenCapture> pictures;
    for (size_t i = 0; i < images.size(); ++i) {
        XImage *image = images[i];
        ScreenCapture picture{part.width, part.height, {}, answered[i]};
        picture.rgb.reserve(static_cast<size_t>(part.width) * part.height * 3);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // With the red mask 0xFF0000 the shift is 16, so pixel 0x123456 gives 0x12, then
                // 0x34 and 0x56 from the other two masks.
                for (const unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask})
                    picture.rgb.push_back(static_cast<uint8_t>((pixel & mask) >> shift(mask)));
            }
        XDestroyImage(image);
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

// A watch reads the picture 500 times a second: seven times the display's
// refresh, so no change goes unseen, where reading it as fast as the server
// answers (some 3 000 times a second) took the server, and on two cores the
// processor, from the window it watched.
constexpr auto WATCH_APART = std::chrono::microseconds(2000);

PictureChanges XServer::watch(const std::string &window, const WindowGeometry &part, double seconds) const
{
    Connection x(display_);
    const Window id = std::stoul(window);
    PictureChanges seen;
    std::string last, now;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    // next advances from the start and not from the present time, so delays do not add up. After a
    // read of 5 ms the reads due at 2 and 4 ms follow without sleeping.
    for (auto next = start; std::chrono::steady_clock::now() < end; next += WATCH_APART) {
        std::this_thread::sleep_until(next);
        XImage *image = XGetImage(x.display, id, part.x, part.y, static_cast<unsigned>(part.width),
                                  static_cast<unsigned>(part.height), AllPlanes, ZPixmap);
        if (!image)
            fail("cannot read window " + window);
        // The raw rows are compared without conversion, which keeps a sample cheap; bytes_per_line
        // covers any filling at the row ends.
        now.assign(image->data, static_cast<size_t>(image->bytes_per_line) * part.height);
        XDestroyImage(image);
        // The first sample has nothing before it to differ from.
        if (seen.samples > 0 && now != last)
            ++seen.changes;
        ++seen.samples;
        // Swapping keeps both buffers' memory for the next round.
        last.swap(now);
    }
    // The time really taken, which may exceed what was asked for, so that per_second() divides by
    // the right length.
    seen.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return seen;
}
