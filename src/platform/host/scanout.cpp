#include "platform/host/scanout.h"

#include <algorithm>

#include "platform/host/key_card.h"

std::string display_title(const ScreenCopy &copy)
{
    const std::string name = DISPLAY_NAME;
    if (copy.mode != vga::MODE_13H)
        return copy.waiting_for_key ? name + " (" + KEY_CARD_HINT + ")" : name;
    return copy.title.empty() ? name : name + " - " + copy.title;
}

Scanout::Scanout()
{
    std::lock_guard guard(lock_);
    publish();
}

void Scanout::frame_end()
{
    // The one cost every frame pays when no display waits: this load.
    if (!asked_.load(std::memory_order_relaxed))
        return;
    std::lock_guard guard(lock_);
    if (vga::mode() == vga::MODE_13H)
        publish();
}

void Scanout::set_mode(uint8_t mode)
{
    std::lock_guard guard(lock_);
    // The frame drawn after the last poll, which no frame end handed over,
    // is the one a display keeps as the last picture.
    if (vga::mode() == vga::MODE_13H && mode != vga::MODE_13H)
        publish();
    vga::set_mode(mode);
    waiting_ = false;
    publish();
}

void Scanout::write_text(const char *text, size_t n)
{
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < n; ++i)
        vga::teletype(text[i]);
    waiting_ = false;
    // In graphics mode the text screen is not on show.
    if (vga::mode() != vga::MODE_13H)
        publish();
}

void Scanout::set_title(const char *title)
{
    std::lock_guard guard(lock_);
    title_ = title;
}

void Scanout::set_view_keys(const char *keys, const char *words)
{
    std::lock_guard guard(lock_);
    view_keys_ = keys;
    view_words_ = words;
}

void Scanout::waiting_for_key()
{
    std::lock_guard guard(lock_);
    if (waiting_ || vga::mode() == vga::MODE_13H)
        return;
    waiting_ = true;
    publish();
}

void Scanout::last_picture()
{
    std::lock_guard guard(lock_);
    publish();
}

void Scanout::publish()
{
    latest_.mode = vga::mode();
    if (latest_.mode == vga::MODE_13H) {
        const uint8_t *frame = vga::frame_buffer();
        std::copy(frame, frame + vga::FRAME_BYTES, latest_.frame.begin());
        latest_.dac = vga::dac();
        latest_.mask = vga::pixel_mask();
        latest_.title = title_;
        latest_.view_keys = view_keys_;
        latest_.view_words = view_words_;
    } else {
        latest_.text = vga::text_screen();
        latest_.waiting_for_key = waiting_;
    }
    ++serial_;
    asked_.store(false, std::memory_order_relaxed);
    published_.notify_all();
}

void Scanout::refresh()
{
    {
        std::lock_guard guard(lock_);
        if (latest_.mode == vga::MODE_13H)
            asked_.store(true, std::memory_order_relaxed);
    }
    vga::vertical_sync();
    bell_.ring();
}

bool Scanout::take(ScreenCopy &copy, uint64_t &seen, Clock::time_point until)
{
    std::unique_lock guard(lock_);
    const auto fresh = [&] { return serial_ != seen; };
    if (!fresh()) {
        // Text changes are published as they are made; a frame waits to be asked for.
        if (latest_.mode == vga::MODE_13H)
            asked_.store(true, std::memory_order_relaxed);
        if (!published_.wait_until(guard, until, fresh))
            return false;
    }
    copy = latest_;
    seen = serial_;
    return true;
}
