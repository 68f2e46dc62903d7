#include "platform/host/gif/gif_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr long long SHORTEST_DELAY = 2; // hundredths: browsers show any shorter as 10

} // namespace

bool GifFrames::Picture::same(const uint8_t *other_screen, const vga::Dac &other_dac) const
{
    return std::memcmp(screen.data(), other_screen, screen.size()) == 0 &&
           std::memcmp(&dac, &other_dac, sizeof dac) == 0;
}

GifFrames::GifFrames()
    : slot_(std::make_unique<Picture>()), held_(std::make_unique<Picture>()), canvas_(std::make_unique<Picture>())
{
}

GifFrames::~GifFrames() = default;

std::vector<uint8_t> &GifFrames::pending() { return stream_ ? stream_->pending() : none_; }

void GifFrames::add(const uint8_t *screen, const vga::Dac &dac, double seconds)
{
    const long long at = std::llround(seconds * 100);
    if (has_slot_ && slot_->same(screen, dac))
        return; // the picture on show goes on
    if (has_slot_ && at > slot_start_) {
        const long long next = std::max(at, slot_start_ + SHORTEST_DELAY);
        close_slot();
        slot_start_ = next;
    } else if (!has_slot_) {
        slot_start_ = at;
        has_slot_ = true;
    }
    // Else the picture in the slot was shown too briefly: this one takes its place.
    std::memcpy(slot_->screen.data(), screen, slot_->screen.size());
    slot_->dac = dac;
}

// The slot's picture is its frame's for good; the frame before it now knows
// its delay.
void GifFrames::close_slot()
{
    if (has_held_ && held_->same(slot_->screen.data(), slot_->dac))
        return; // back to the picture before, which merely goes on
    if (has_held_)
        emit(*held_, slot_start_ - held_start_);
    std::swap(held_, slot_);
    held_start_ = slot_start_;
    has_held_ = true;
}

void GifFrames::end(double seconds)
{
    if (!has_slot_)
        return;
    const long long finish = std::max(std::llround(seconds * 100), slot_start_ + SHORTEST_DELAY);
    close_slot();
    emit(*held_, finish - held_start_);
    has_slot_ = has_held_ = false;
    stream_->end();
}

void GifFrames::cut()
{
    if (!stream_)
        return;
    stream_->pending().clear();
    stream_->end();
    has_slot_ = has_held_ = false;
}

// The rows and then the columns where picture differs from the canvas; all
// of the screen for the first frame and where the colours changed.
GifRect GifFrames::changed(const Picture &picture) const
{
    constexpr int W = vga::FRAME_WIDTH, H = vga::FRAME_HEIGHT;
    if (!has_canvas_ || std::memcmp(&picture.dac, &canvas_->dac, sizeof picture.dac) != 0)
        return {0, 0, W, H};
    const uint8_t *now = picture.screen.data();
    const uint8_t *before = canvas_->screen.data();
    const auto row_differs = [&](int y) { return std::memcmp(now + y * W, before + y * W, W) != 0; };
    int top = 0, bottom = H - 1;
    while (top < H && !row_differs(top))
        ++top;
    if (top == H)
        return {};
    while (!row_differs(bottom))
        --bottom;
    int left = W, right = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < W; ++x)
            if (now[y * W + x] != before[y * W + x]) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

void GifFrames::emit(const Picture &picture, long long delay)
{
    if (!stream_)
        stream_ = std::make_unique<GifStream>(picture.dac);
    GifRect rect = changed(picture);
    if (rect.empty())
        rect = {0, 0, 1, 1}; // only the time goes on
    hundredths_ += delay;
    for (bool first = true; first || delay > 0; first = false) {
        const int part = static_cast<int>(std::min<long long>(delay, GIF_LONGEST_DELAY));
        stream_->put(first ? rect : GifRect{0, 0, 1, 1}, picture.screen.data(), picture.dac, part);
        delay -= part;
        ++frames_;
    }
    *canvas_ = picture;
    has_canvas_ = true;
}
