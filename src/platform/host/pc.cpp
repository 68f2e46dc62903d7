#include "platform/host/pc.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/host/display_notes.h"
#include "platform/host/recordings.h"
#include "platform/host/screenshot/screenshot.h"
#include "platform/machine/key_queue.h"
#include "platform/machine/pit.h"
#include "platform/machine/port_bus.h"
#include "platform/machine/vga.h"

PC::PC()
    : settings(read_settings()), keys(PAGE_HOST ? nullptr : std::make_unique<StdinKeys>()),
      video(make_video_backend(settings, scanout, keys.get()))
{
    pit::power_on(PAGE_HOST ? Pit::Drive::POLLS : Pit::Drive::OWN_THREAD);
    power_on_recordings(settings, scanout, video->headless());
    // The notes wait for the start prompt only where a clear would wipe them.
    if (!clears_terminal() || !isatty(STDERR_FILENO))
        show_display_notes();
}

bool PC::clears_terminal() const
{
    // A page's console block takes the clear as a terminal does, and no TERM
    // reaches a page.
    return isatty(STDOUT_FILENO) && (PAGE_HOST || settings.terminal_escapes);
}

// The terminal is put back before anything waits for the display, which
// may not answer (a window whose server is stopped gives up its thread
// after a while, video_window.cpp). The timer stops next; then the
// program's thread has stopped writing the screen, and the display shows it
// as it is before it closes.
PC::~PC()
{
    show_display_notes(); // a program that ended before its start prompt
    hold_last_text();
    if (keys)
        keys->put_back_terminal();
    pit::power_off();
    if (vga::mode() == vga::MODE_13H) { // the program ended in graphics
        end_recordings(vga::frame_buffer(), vga::dac());
        show_recording_notes();
    }
    power_off_recordings();
    scanout.last_picture();
}

void PC::hold_last_text()
{
    if (PAGE_HOST || !video->has_keyboard() || !keys || isatty(STDOUT_FILENO) || vga::mode() == vga::MODE_13H)
        return;
    // Standard input at its end (/dev/null, closed) types nothing more. A
    // program that ends before it ever asked for a key (a file that does not
    // load) has not read it yet: one look without waiting tells.
    if (!keys->exhausted())
        keys->poll(0);
    if (!keys->exhausted())
        return;
    while (key_queue_waiting() && !key_queue_ended())
        key_queue_take(); // typed before this text was there to read
    static const char note[] = "\nPress a key or close the window to end.";
    scanout.write_text(note, sizeof note - 1); // the window's line, not standard output's
    while (!key_queue_waiting() && !key_queue_ended())
        key_queue_wait(100);
}

bool PC::frame_end(int wait_ms)
{
    if (vga::mode() != vga::MODE_13H)
        show_display_notes(); // the program waits for a key: the user reads now
    if (wait_ms > 0) // only a poll in text mode waits: the start prompt's
        scanout.waiting_for_key();
    scanout.frame_end();
    pit::raise_due_ticks(); // where the timer has no thread of its own
    return video->turn(wait_ms);
}

// When no more keys can come, every read gives ESC, so that the program
// ends: after the window's close button, or once a pipe or file on standard
// input has ended while no window is there to type in.
void PC::poll_keyboards(int timeout_ms, bool display_waited)
{
    const auto stdin_ended = [&] { return !keys || keys->exhausted(); }; // a page has none
    if (!stdin_ended())
        keys->poll(timeout_ms);
    const bool window = video->has_keyboard();
    if (timeout_ms > 0 && stdin_ended() && window && !display_waited && !key_queue_waiting())
        key_queue_wait(timeout_ms); // standard input has nothing more to wait on
    if (key_queue_ended() || (stdin_ended() && !window))
        key_queue_push_esc_if_empty();
}

void PC::set_video_mode(uint8_t mode)
{
    if (vga::mode() == vga::MODE_13H && mode != vga::MODE_13H) {
        // The last picture shown is what a screenshot keeps, and the last
        // frame of every recording.
        if (!settings.screenshot.empty())
            save_screenshot(settings.screenshot.c_str(), vga::frame_buffer(), vga::dac());
        end_recordings(vga::frame_buffer(), vga::dac());
        video->leave_graphics();
    }
    scanout.set_mode(mode);
    if (mode != vga::MODE_13H && clears_terminal()) {
        // A text mode set clears the terminal's screen too and homes its
        // cursor (one without escape sequences cannot); straight to the
        // terminal, as it is no text of the PC's.
        static const char clear[] = "\033[H\033[2J";
        [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, clear, sizeof clear - 1);
    }
    show_recording_notes();
}

// While the program waits (for the retrace, for the timer), standard input
// is still read, as a PC's keyboard interrupt would take keys meanwhile: a
// terminal's answers to the display's questions then count when they came,
// not at the next frame's end, and at most every millisecond.
void PC::read_while_waiting()
{
    if (!keys || keys->exhausted())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_waiting_read_ < std::chrono::milliseconds(1))
        return;
    last_waiting_read_ = now;
    keys->poll(0);
}

// The program polls the retrace as a DOS program does. Where the status
// register will go on giving the answer it gave last for a while (the
// retrace under way, or the next one not due yet), the next read first
// rests the host's thread until shortly before that changes: the program
// cannot tell, its read just took that long. Resting before the read, not
// after it, keeps the rest from spanning a change the program was never
// shown when the host held the thread up between the two (a retrace's end
// would be lost, and the next retrace taken for the same one). Meanwhile
// standard input is read as it comes, and a display's refresh that starts
// a retrace sooner ends the rest. The last stretch, under a millisecond, is
// slept without either; what is left after waking is polled.
void PC::rest_while_status_holds()
{
    using namespace std::chrono;
    constexpr auto WAKE_EARLY = microseconds(250); // for a host slow to wake the thread
    scanout.refreshes().hush();
    const auto rest = nanoseconds(vga::status_holds_ns()) - WAKE_EARLY;
    const auto whole_ms = duration_cast<milliseconds>(rest).count();
    if (whole_ms <= 0) {
        if (rest.count() > 0)
            std::this_thread::sleep_for(rest);
        return;
    }
    const bool reading = keys && !keys->exhausted();
    pollfd ready[] = {{scanout.refreshes().descriptor(), POLLIN, 0},
                      {reading ? STDIN_FILENO : -1, POLLIN, 0}};
    if (::poll(ready, 2, static_cast<int>(whole_ms)) > 0 && ready[1].revents)
        keys->poll(0);
}

// A page's refresh comes only between its turns, so a program that polls
// for the retrace gives the page one at each read that finds none.
uint8_t PC::read_port(uint16_t port)
{
    const bool status = port == vga::INPUT_STATUS;
    if (status && !PAGE_HOST) {
        read_while_waiting();
        rest_while_status_holds();
    }
    const uint8_t value = port_bus_read(port);
    if (status && PAGE_HOST && !(value & vga::STATUS_RETRACE))
        video->spin();
    return value;
}

// Where the timer has no thread of its own, the page waits for the tick in
// its turn and the tick is raised here.
void PC::halt()
{
    if (!PAGE_HOST) {
        pit::wait_for_tick();
        read_while_waiting();
        return;
    }
    using namespace std::chrono;
    const auto wait = duration_cast<milliseconds>(pit::next_tick() - steady_clock::now()).count();
    video->turn(static_cast<int>(std::max<decltype(wait)>(wait, 1)));
    pit::raise_due_ticks();
}

PC &pc()
{
    static PC machine;
    // Registered after the PC's power-off, so that it runs before it.
    [[maybe_unused]] static const bool status_kept = (keep_exit_status(), true);
    return machine;
}
