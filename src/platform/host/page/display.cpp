// The page's display: the screen on a canvas (mode 13h, or the text screen
// in the console font as the window shows it), its title as the tab's, the
// keys from the page's key events, in a browser tab where the program runs on the page's own thread.
//
// The loop never returns to the browser, so the display takes its turn at
// the frame's end (PC::frame_end) and yields to the browser there: at most 70 times a
// second (the VGA's refresh) while the loop runs, and for as long as the
// caller is prepared to wait while it waits for a key. Each yield is one turn
// of the page's task queue (a message to itself, which no timer clamping
// delays), in which the browser takes key events and paints. The picture is
// the page's to take: at each of its animation frames it takes the screen
// from the scanout (page_frame), as a display on a thread of its own would,
// so the display refreshes on its own time and the loop pays only for the
// yields and the hand-off.
#include <emscripten.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/console_font.h"
#include "platform/host/overlay_tint.h"
#include "platform/host/key_card.h"
#include "platform/host/key_table.h"
#include "platform/host/scanout.h"
#include "platform/host/screenshot/screenshot.h"
#include "platform/host/text_to_rgb.h"
#include "platform/host/video_backend.h"
#include "platform/host/keys/window_keys.h"
#include "platform/machine/vga.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto YIELD_INTERVAL = std::chrono::microseconds(1000000 / 70);

// clang-format off
EM_ASYNC_JS(void, yield_to_page, (int wait_ms), { await new Promise(resolve => Module.resume(resolve, wait_ms)); });
// clang-format on

WindowKeys keys; // the page's key events are the window's, by the same codes
Scanout *screen = nullptr;
ScreenCopy shown; // what the canvas shows
uint64_t seen = 0;
bool card = false; // whether the canvas shows the key card

class Page final : public VideoBackend {
public:
    explicit Page(Scanout &scanout) { screen = &scanout; }

    bool has_keyboard() const override { return true; }

    bool turn(int timeout_ms) override
    {
        const Clock::time_point now = Clock::now();
        if (timeout_ms == 0 && now - last_yield_ < YIELD_INTERVAL)
            return false;
        last_yield_ = now;
        yield_to_page(timeout_ms);
        return timeout_ms > 0;
    }

    void spin() override
    {
        last_yield_ = Clock::now();
        yield_to_page(0);
    }

private:
    Clock::time_point last_yield_ = Clock::now();
};

} // namespace

std::unique_ptr<VideoBackend> make_video_backend(const Settings &, Scanout &scanout, StdinKeys *)
{
    return std::make_unique<Page>(scanout);
}

// What the page calls: the picture as canvas pixels (red, green, blue,
// alpha bytes), the title, key events, the keys for its buttons, and the
// screenshot file.
extern "C" {

EMSCRIPTEN_KEEPALIVE int page_mode() { return shown.mode; }
// Whether the canvas shows the key card (F1), over the screen at the text screen's width.
EMSCRIPTEN_KEEPALIVE int page_card() { return card; }
EMSCRIPTEN_KEEPALIVE int page_width()
{
    return shown.mode == vga::MODE_13H && !card ? vga::FRAME_WIDTH : TEXT_WIDTH;
}
EMSCRIPTEN_KEEPALIVE int page_height()
{
    return card ? card_picture_size(shown).h : shown.mode == vga::MODE_13H ? vga::FRAME_HEIGHT : text_height(shown.text);
}

// The screen as canvas pixels when the scanout has a newer one, or the key
// card has come or gone, else null: page_width() x page_height() of them,
// 320 x 200 in mode 13h, 640 wide and 16 rows a text row in text mode and
// under the card.
EMSCRIPTEN_KEEPALIVE const uint32_t *page_frame()
{
    if (!screen)
        return nullptr;
    screen->refresh(); // the page's animation frame is the display's refresh
    if (!screen->take(shown, seen, Clock::now()) && card == key_card_shown())
        return nullptr;
    card = key_card_shown();
    static uint32_t pixels[TEXT_WIDTH * (vga::TEXT_ROWS + vga::TEXT_KEPT_ROWS) * ConsoleFont::HEIGHT];
    if (card)
        card_to_rgb(shown, console_font(), pixels, TEXT_WIDTH * 4);
    else if (shown.mode == vga::MODE_13H)
        tinted_frame_to_rgb(shown, pixels, vga::FRAME_WIDTH * 4);
    else
        text_to_rgb(shown.text, console_font(), pixels, TEXT_WIDTH * 4);
    const int count = page_width() * page_height();
    for (int i = 0; i < count; ++i) // 0xAARRGGBB to the bytes R, G, B, A
        pixels[i] = (pixels[i] & 0xFF00FF00u) | (pixels[i] >> 16 & 0xFF) | (pixels[i] & 0xFF) << 16;
    return pixels;
}

// The tab's title, as the window's (a C string until the next call).
EMSCRIPTEN_KEEPALIVE const char *page_title()
{
    static std::string title;
    title = display_title(shown);
    return title.c_str();
}

// What the program prints reaches the page as standard output, which the
// page hands back here a part at a time (at most page_console_size() bytes
// in page_console_buffer(), then page_console_text(n)) for the BIOS
// teletype to put on the text screen, as the native console does itself.
char console_part[4096];

EMSCRIPTEN_KEEPALIVE char *page_console_buffer() { return console_part; }
EMSCRIPTEN_KEEPALIVE int page_console_size() { return sizeof console_part; }

EMSCRIPTEN_KEEPALIVE void page_console_text(int n)
{
    if (screen)
        screen->write_text(console_part, static_cast<size_t>(n));
}

EMSCRIPTEN_KEEPALIVE void page_key_down(int scancode, int sym, int mod)
{
    keys.key_down(SDL_Keysym{static_cast<SDL_Scancode>(scancode), sym, static_cast<Uint16>(mod), 0});
}

EMSCRIPTEN_KEEPALIVE void page_text(int code)
{
    const char text[2] = {static_cast<char>(code), 0};
    keys.text(text);
}

// Every key as the key card lists it, a row a line, its keys and what they
// do a tab apart (a C string), for the page's buttons.
EMSCRIPTEN_KEEPALIVE const char *page_key_rows()
{
    static std::string rows;
    rows.clear();
    for (const KeyRow &row : key_rows())
        rows += std::string(row.keys) + "\t" + row.effect + "\n";
    return rows.c_str();
}

// The keys the card marks as in force now, space apart (a C string until
// the next call): none but in mode 13h.
EMSCRIPTEN_KEEPALIVE const char *page_keys_in_force()
{
    static std::string keys;
    keys = shown.mode == vga::MODE_13H ? shown.view_keys : "";
    return keys.c_str();
}

// The picture on the canvas as the PC has it, for a recording (the page's
// record.js): its 64000 indices, its DAC (768 bytes of 6-bit colours), and
// the frames the loop had ended in graphics mode when it was taken.
EMSCRIPTEN_KEEPALIVE const uint8_t *page_picture_screen() { return shown.frame.data(); }
EMSCRIPTEN_KEEPALIVE const uint8_t *page_picture_dac() { return &shown.dac.rgb[0][0]; }
EMSCRIPTEN_KEEPALIVE double page_picture_loop_frames() { return static_cast<double>(shown.loop_frames); }

// The file's bytes stay until the next call; page_screenshot_size() counts them.
std::vector<uint8_t> png;

EMSCRIPTEN_KEEPALIVE const uint8_t *page_screenshot()
{
    png = screenshot_png(shown.frame.data(), shown.dac);
    return png.data();
}

EMSCRIPTEN_KEEPALIVE int page_screenshot_size() { return static_cast<int>(png.size()); }

} // extern "C"
