// The window backend: mode 13h in an SDL2 window.
//
// How a frame reaches the screen: the program copies composite into the VGA
// frame buffer. At most 70 times a second the poll behind kbhit turns the
// frame buffer into 32-bit pixels through the pixel mask and the DAC
// (frame_to_rgb), uploads them into a streaming texture, repeats every pixel
// a whole number of times into a prescale texture, and draws that, smoothed,
// into the largest area of the picture's shape that the window has room for.
// Whole-pixel repeats before the smoothing give every row and column the same
// height and width at any window size, where plain nearest sampling would mix
// rows of 4 and 5 pixels; smoothing then blends only where two rows meet.
// Nothing waits for vsync, so the frame loop stays unpaced, and the window's
// work takes at most a fortieth of the loop's time: where presenting is slow
// (a software renderer, a virtual X server) the picture is updated less often
// than 70 times a second, so that the frame rate the program measures stays
// what the method costs. Every SDL call comes from the program's own thread,
// through the PC.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/host/frame_to_rgb.h"
#include "platform/host/key_queue.h"
#include "platform/services/scan_codes.h"
#include "platform/host/numbered_screenshot.h"
#include "platform/host/video_backend.h"
#include "platform/host/window_keys.h"
#include "platform/host/window_layout.h"
#include "platform/machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PRESENT_INTERVAL = std::chrono::microseconds(1000000 / 70); // the VGA's refresh
constexpr auto EVENT_INTERVAL = std::chrono::milliseconds(1); // asking X for events costs a system call
// The loop runs at least 40 times as long as the window works. Measured on a
// virtual X server, presents also slow the loop down after they return (the
// server takes in the picture beside it), so the share is kept well below
// the frame rate's noise.
constexpr int WORK_SHARE = 40;

struct SdlDestroy {
    void operator()(SDL_Window *w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer *r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture *t) const { SDL_DestroyTexture(t); }
};
template <typename T>
using Sdl = std::unique_ptr<T, SdlDestroy>;

class Window final : public VideoBackend {
public:
    explicit Window(const Settings &settings)
        : aspect_(settings.aspect), scale_(settings.scale), fullscreen_(settings.fullscreen)
    {
    }
    ~Window() override
    {
        close();
        SDL_Quit();
    }

    void enter_graphics() override { open(); }

    void leave_graphics() override
    {
        if (!window_)
            return;
        present(); // the last frame is on the screen when the window goes
        close();
    }

    void poll(int) override
    {
        if (!window_)
            return;
        const Clock::time_point now = Clock::now();
        bool worked = false;
        if (now - last_events_ >= EVENT_INTERVAL) {
            last_events_ = now;
            SDL_Event event;
            while (SDL_PollEvent(&event))
                handle(event);
            worked = true;
        }
        if (now - last_present_ >= std::max<Clock::duration>(PRESENT_INTERVAL, busy_ * WORK_SHARE)) {
            last_present_ = now;
            busy_ = Clock::duration::zero();
            present();
            worked = true;
        }
        // All time in SDL counts: the X server may take in a picture only
        // while later events are asked for.
        if (worked)
            busy_ += Clock::now() - now;
    }

private:
    void open();
    void close();
    void fit();
    void present();
    void handle(const SDL_Event &event);
    void toggle_fullscreen();

    const bool aspect_;
    const int scale_;
    const bool fullscreen_;
    WindowKeys keys_;
    Sdl<SDL_Window> window_;
    Sdl<SDL_Renderer> renderer_;
    Sdl<SDL_Texture> frame_;     // 320 x 200, what the card shows
    Sdl<SDL_Texture> prescaled_; // frame_ with each pixel repeated; none without render targets
    Size factors_{0, 0};
    SDL_Rect area_{0, 0, 0, 0}; // where the picture goes, in output pixels
    Clock::time_point last_present_;
    Clock::time_point last_events_;
    Clock::duration busy_{0}; // time spent in SDL since the last present began
};

void Window::open()
{
    SDL_Rect room;
    if (SDL_GetDisplayUsableBounds(0, &room) != 0 && SDL_GetDisplayBounds(0, &room) != 0)
        room = {0, 0, vga::FRAME_WIDTH, vga::FRAME_HEIGHT};
    const Size size = first_window_size(aspect_, scale_, {room.w, room.h});
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(
        SDL_CreateWindow("quilven", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags));
    if (window_)
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (renderer_)
        frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       vga::FRAME_WIDTH, vga::FRAME_HEIGHT));
    if (!frame_) {
        std::fprintf(stderr, "quilven: cannot open the window (%s); going on without it\n", SDL_GetError());
        close();
        return;
    }
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    SDL_StartTextInput();
    fit();
    last_events_ = last_present_ = Clock::now() - PRESENT_INTERVAL;
    busy_ = Clock::duration::zero();
}

void Window::close()
{
    prescaled_.reset();
    frame_.reset();
    renderer_.reset();
    window_.reset();
    factors_ = {0, 0};
}

// Finds the picture's place for the window's size in pixels (which a
// high-DPI display makes larger than its size in points) and the prescale
// that covers it.
void Window::fit()
{
    Size out{0, 0};
    SDL_GetRendererOutputSize(renderer_.get(), &out.w, &out.h);
    const Rect r = letterbox(aspect_, out);
    area_ = {r.x, r.y, r.w, r.h};
    Size factors = prescale_factors({r.w, r.h});
    // At a whole multiple nearest sampling is even already; without render
    // targets it is all there is.
    if ((factors.w * vga::FRAME_WIDTH == r.w && factors.h * vga::FRAME_HEIGHT == r.h) ||
        !SDL_RenderTargetSupported(renderer_.get())) {
        prescaled_.reset();
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        if (info.max_texture_width > 0 && factors.w * vga::FRAME_WIDTH > info.max_texture_width)
            factors.w = info.max_texture_width / vga::FRAME_WIDTH;
        if (info.max_texture_height > 0 && factors.h * vga::FRAME_HEIGHT > info.max_texture_height)
            factors.h = info.max_texture_height / vga::FRAME_HEIGHT;
    }
    if (prescaled_ && factors.w == factors_.w && factors.h == factors_.h)
        return;
    factors_ = factors;
    prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       factors.w * vga::FRAME_WIDTH, factors.h * vga::FRAME_HEIGHT));
    if (prescaled_)
        SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
}

void Window::present()
{
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_.get(), nullptr, &pixels, &pitch) != 0)
        return;
    frame_to_rgb(static_cast<uint32_t *>(pixels), pitch);
    SDL_UnlockTexture(frame_.get());

    SDL_Renderer *r = renderer_.get();
    SDL_Texture *picture = frame_.get();
    if (prescaled_ && SDL_SetRenderTarget(r, prescaled_.get()) == 0) {
        SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(r, nullptr);
        picture = prescaled_.get();
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, picture, nullptr, &area_);
    SDL_RenderPresent(r);
}

void Window::handle(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_KEYDOWN: {
        const SDL_Keysym &key = event.key.keysym;
        if (key.scancode == SDL_SCANCODE_F12) {
            if (!event.key.repeat)
                save_numbered_screenshot();
        } else if ((key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER) &&
                   (key.mod & KMOD_ALT)) {
            if (!event.key.repeat)
                toggle_fullscreen();
        } else {
            keys_.key_down(key);
        }
        break;
    }
    case SDL_TEXTINPUT: keys_.text(event.text.text); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            key_queue_push(KEY_ESC); // closing the window is ESC
        else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            fit();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        prescaled_.reset(); // lost with the device; fit makes it anew
        fit();
        break;
    default: break;
    }
}

void Window::toggle_fullscreen()
{
    const bool full =
        (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

} // namespace

std::unique_ptr<VideoBackend> make_window_backend(const Settings &settings)
{
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "quilven: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless "
                     "(set DISPLAY for a window, or QUILVEN_VIDEO=none)\n");
        return nullptr;
    }
    // The terminal's signal handlers stay in charge, and presenting never waits.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Only the displays named: a display that cannot be reached must not
    // send SDL on to the console's frame buffer (SDL_VIDEODRIVER still wins).
    std::string drivers = x11 && *x11 ? "x11" : "";
    if (wayland && *wayland)
        drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr,
                     "quilven: cannot start SDL video (%s); running headless "
                     "(check DISPLAY, or set QUILVEN_VIDEO=none)\n",
                     SDL_GetError());
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<Window>(settings);
}
