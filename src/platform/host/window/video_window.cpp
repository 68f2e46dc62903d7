// The window backend: the PC's monitor, an SDL2 window on a thread of its
// own from power-on to power-off.
//
// How a screen reaches it: the thread asks the scanout for the screen once
// a refresh, 70 times a second, and the program's thread hands over a copy
// at the next frame's end (PC::frame_end) (text changes as they are printed). The thread
// converts and presents the copy (window_canvas.h), pumps the window's events
// and turns keys into PC codes for the keyboard queue. It presents a screen
// as soon as it has it and then waits for the next refresh; where presenting
// takes longer than a refresh it presents as fast as it goes. Nothing of this
// runs on the program's thread, which never waits for the window: the frame
// rate the program measures is what the method costs. SDL is initialised,
// used and shut down on this thread alone.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "platform/machine/key_queue.h"
#include "platform/host/window/numbered_screenshot.h"
#include "platform/host/video_backend.h"
#include "platform/host/window/window_canvas.h"
#include "platform/host/window/window_fullscreen.h"
#include "platform/host/keys/window_keys.h"
#include "platform/host/picture_layout.h"
#include "platform/host/process_edges.h"
#include "platform/host/record/recorder.h"
#include "platform/host/window/display_loss.h"
#include "platform/host/window/window_opening.h"
#include "platform/machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto REFRESH = std::chrono::microseconds(1000000 / 70); // the VGA's refresh
// A display's first answer comes within a second even over a slow
// forwarded connection.
constexpr auto FIRST_ANSWER = std::chrono::seconds(5);
// Showing the last screen and closing take a few of the display's answers:
// well under this, even over a slow link. One that takes longer does not
// answer (its server stopped), and the process ends without the window.
constexpr auto LAST_ANSWERS = std::chrono::seconds(1);

class Window final : public VideoBackend {
public:
    Window(const Settings &settings, Scanout &screen);
    ~Window() override;
    bool has_keyboard() const override { return true; }

    WindowOpening opening;

private:
    void run();
    std::string open();
    void close();   // what open made, and SDL, gone
    void abandon(); // the same, kept, on a display that is gone
    void show_title();
    void handle(const SDL_Event &event);

    const Settings settings_;
    Scanout &screen_;
    std::atomic<bool> stopping_{false};
    // The thread's own from here on.
    WindowKeys keys_;
    Sdl<SDL_Window> window_;
    Sdl<SDL_Renderer> renderer_;
    std::unique_ptr<WindowCanvas> canvas_;
    std::unique_ptr<WindowFullscreen> fullscreen_;
    ScreenCopy shown_;    // the screen on show
    uint64_t seen_ = 0;   // the scanout's count of it
    bool redraw_ = true;  // the window needs the picture again
    bool closed_ = false; // the close button was pressed: hidden, drawing nothing
    std::string title_ = DISPLAY_NAME;
    std::promise<void> ended_; // the thread is done with the display
    std::thread thread_;       // last: starts when the rest is there
};

Window::Window(const Settings &settings, Scanout &screen)
    : settings_(settings), screen_(screen), thread_([this] {
          run();
          ended_.set_value();
      })
{
}

// The program's thread has published the last screen (PC::~PC): the
// monitor shows it, closes the window and ends. A thread that waits for a
// display that does not answer cannot be joined, nor SDL shut down under
// it: the process ends without them, with the status it ends with.
Window::~Window()
{
    stopping_.store(true, std::memory_order_release);
    if (ended_.get_future().wait_for(LAST_ANSWERS) != std::future_status::ready)
        end_now();
    thread_.join();
}

void Window::run()
{
    const std::string why = open();
    if (!why.empty()) {
        close();
        opening.done(why);
        return;
    }
    if (!opening.done("")) { // the program has gone on without the window
        close();
        return;
    }
    Clock::time_point refresh = Clock::now();
    for (;;) {
        const bool last = stopping_.load(std::memory_order_acquire);
        SDL_Event event;
        while (SDL_PollEvent(&event))
            handle(event);
        // The newest screen as soon as there is one, within this refresh.
        screen_.refresh();
        if (screen_.take(shown_, seen_, last ? Clock::now() : refresh + REFRESH)) {
            record_shown(shown_, Clock::now());
            redraw_ |= canvas_->show(shown_);
            show_title();
        } else if (canvas_->card_changed()) {
            redraw_ |= canvas_->show(shown_); // F1: the same screen, with the card or without
        }
        if (redraw_ && !closed_) {
            canvas_->draw();
            redraw_ = false;
        }
        if (last)
            break;
        if (!display_lost().empty()) {
            // Nothing more can be shown: the PC ends as at the close button.
            std::fprintf(stderr, "quilven: the window's display is lost (%s); ending as after ESC\n",
                         display_lost().c_str());
            key_queue_end();
            abandon();
            return;
        }
        refresh += REFRESH;
        const Clock::time_point now = Clock::now();
        if (refresh < now)
            refresh = now; // presenting is slower than the refresh: as fast as it goes
        else
            std::this_thread::sleep_until(refresh);
    }
    close();
}

// Taking SDL's window down talks to the display: on X it waits for ever
// for the answers of a server that is gone, and on Wayland it frees only
// part of what it made. What was made stays, reachable, to the end of the
// process.
void Window::abandon()
{
    struct Kept {
        Sdl<SDL_Window> window;
        Sdl<SDL_Renderer> renderer;
        std::unique_ptr<WindowCanvas> canvas;
        std::unique_ptr<WindowFullscreen> fullscreen;
    };
    [[maybe_unused]] static const Kept *volatile kept = nullptr; // stored, so it stays reachable
    kept = new Kept{std::move(window_), std::move(renderer_), std::move(canvas_), std::move(fullscreen_)};
    SDL_TLSCleanup(); // the thread's own, which SDL_Quit would free
}

void Window::close()
{
    fullscreen_.reset();
    canvas_.reset();
    renderer_.reset();
    window_.reset();
    SDL_Quit();
}

std::string Window::open()
{
    // The process's own signal handlers stay in charge (process_edges.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only the displays named: a display that cannot be reached must not
    // send SDL on to the console's frame buffer (SDL_VIDEODRIVER still wins).
    const bool x11 = !env_value(Env::DISPLAY).empty();
    const bool wayland = !env_value(Env::WAYLAND_DISPLAY).empty();
    std::string drivers = x11 ? "x11" : "";
    if (wayland)
        drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    catch_x_errors();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return std::string("cannot start SDL video (") + SDL_GetError() + ")";
    opening.answered();

    SDL_Rect room;
    if (SDL_GetDisplayUsableBounds(0, &room) != 0 && SDL_GetDisplayBounds(0, &room) != 0)
        room = {0, 0, vga::FRAME_WIDTH, vga::FRAME_HEIGHT};
    const int scale = window_scale(settings_.aspect, settings_.scale, {room.w, room.h});
    if (settings_.scale > 0 && scale != settings_.scale)
        std::fprintf(stderr, "quilven: QUILVEN_SCALE=%d does not fit the screen (%d x %d); using %d\n",
                     settings_.scale, room.w, room.h, scale);
    const Size shape = picture_shape(settings_.aspect);
    window_.reset(SDL_CreateWindow(DISPLAY_NAME, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   shape.w * scale, shape.h * scale,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (window_)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_)
        return std::string("cannot open the window (") + SDL_GetError() + ")";
    catch_display_loss(window_.get());
    canvas_ = std::make_unique<WindowCanvas>(renderer_.get(), settings_.aspect);
    fullscreen_ = std::make_unique<WindowFullscreen>(window_.get());
    if (settings_.fullscreen)
        fullscreen_->toggle();
    SDL_StartTextInput();
    return "";
}

// The program's own words beside the name while it draws frames, and a
// recording while one runs.
void Window::show_title()
{
    const std::string recording = recording_words();
    const std::string title = display_title(shown_) + (recording.empty() ? "" : " - " + recording);
    if (title != title_) {
        title_ = title;
        SDL_SetWindowTitle(window_.get(), title_.c_str());
    }
}

void Window::handle(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        const SDL_Keysym &key = event.key.keysym;
        if (key.scancode == SDL_SCANCODE_F12) {
            if (event.key.repeat)
                break;
            if (key.mod & KMOD_SHIFT) {
                toggle_recording(shown_, Clock::now());
                show_title();
            } else if (shown_.mode == vga::MODE_13H)
                save_numbered_screenshot(shown_.frame.data(), shown_.dac);
            else
                std::fprintf(stderr, "quilven: no screenshot saved: the screen is in text mode\n");
        } else if ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
                   (key.mod & KMOD_ALT)) {
            if (!event.key.repeat) {
                fullscreen_->toggle();
                redraw_ = true;
            }
        } else {
            keys_.key_down(key);
        }
        break;
    }
    case SDL_TEXTINPUT: keys_.text(event.text.text); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            // Closing the window ends the PC: it goes at once, and every key
            // read from now on is ESC.
            SDL_HideWindow(window_.get());
            closed_ = true;
            key_queue_end();
        } else {
            redraw_ = true; // resized, exposed, shown: the picture again
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        canvas_->lost();
        canvas_->show(shown_);
        redraw_ = true;
        break;
    default: break;
    }
}

} // namespace

std::unique_ptr<VideoBackend> make_window_backend(const Settings &settings, Scanout &screen,
                                                  Unavailable &why_not)
{
    if (env_value(Env::DISPLAY).empty() && env_value(Env::WAYLAND_DISPLAY).empty()) {
        why_not = {"no display (DISPLAY and WAYLAND_DISPLAY are unset)", "set DISPLAY for a window"};
        return nullptr;
    }
    auto window = std::make_unique<Window>(settings, screen);
    const std::string why = window->opening.wait(FIRST_ANSWER);
    if (why.empty())
        return window;
    why_not = {why, "check DISPLAY"};
    if (window->opening.given_up())
        (void)window.release(); // its thread's to the end of the process
    return nullptr;
}
