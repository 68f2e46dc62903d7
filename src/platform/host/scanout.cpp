#include "platform/host/scanout.h"

#include <algorithm>
#include <utility>

#include "platform/host/key_card.h"

namespace {

// The program's routine, on the display's side of the hand-over.
void make_overlay(FrameOverlay &overlay)
{
    overlay.tint.clear();
    overlay.words.clear();
    if (!overlay.routine)
        return;
    overlay.tint.assign(vga::FRAME_BYTES, TINT_NONE);
    overlay.words = overlay.routine(overlay.data.data(), overlay.data.size(), overlay.tint.data());
    overlay.routine = nullptr; // made: a copy of this copy shows it as it is
    overlay.data.clear();
}

} // namespace

std::string display_title(const ScreenCopy &copy)
{
    const std::string name = DISPLAY_NAME;
    if (copy.mode != vga::MODE_13H)
        return copy.waiting_for_key ? name + " (" + KEY_CARD_HINT + ")" : name;
    const std::string words = program_words(copy);
    return words.empty() ? name : name + " - " + words;
}

std::string program_words(const ScreenCopy &copy)
{
    if (copy.overlay.words.empty())
        return copy.title;
    return copy.title.empty() ? copy.overlay.words : copy.title + "; " + copy.overlay.words;
}

Scanout::Scanout()
{
    std::lock_guard guard(lock_);
    publish();
}

void Scanout::frame_end()
{
    ++frames_;
    // The one cost every frame pays when no display waits: this load.
    const Wanted wanted = std::exchange(wanted_, Wanted::NOT_ASKED);
    if (wanted == Wanted::YES || (wanted == Wanted::NOT_ASKED && asked_.load(std::memory_order_relaxed))) {
        std::lock_guard guard(lock_);
        if (vga::mode() == vga::MODE_13H)
            publish();
    }
    hand_overlay(nullptr, nullptr, 0); // it was this frame's
}

bool Scanout::wants_frame()
{
    const bool asked = asked_.load(std::memory_order_relaxed);
    wanted_ = asked ? Wanted::YES : Wanted::NO;
    return asked;
}

void Scanout::hand_overlay(FrameOverlayRoutine routine, const uint8_t *data, size_t size)
{
    overlay_routine_ = routine;
    overlay_data_ = data;
    overlay_size_ = routine ? size : 0;
}

void Scanout::set_mode(uint8_t mode)
{
    std::lock_guard guard(lock_);
    // The frame drawn after the last poll, which no frame end handed over,
    // is the one a display keeps as the last picture.
    if (vga::mode() == vga::MODE_13H && mode != vga::MODE_13H)
        publish();
    vga::set_mode(mode);
    frames_ = 0;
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
        latest_.loop_frames = frames_;
        // Only the frame end it was handed for has the overlay's frame.
        latest_.overlay.routine = overlay_routine_;
        latest_.overlay.data.assign(overlay_data_, overlay_data_ + overlay_size_);
    } else {
        latest_.text = vga::text_screen();
        latest_.waiting_for_key = waiting_;
        latest_.overlay.routine = nullptr;
        latest_.overlay.data.clear();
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
    guard.unlock();
    make_overlay(copy.overlay);
    return true;
}

