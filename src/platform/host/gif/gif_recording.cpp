/*
 * Feeds pictures to the GIF writer and keeps the file within its limit, counting the bytes after
 * each step.
 */
#include "platform/host/gif/gif_recording.h"

void GifRecording::add(const uint8_t *screen, const vga::Dac &dac, uint64_t loop_frames, double seconds,
                       uint64_t lost)
{
    if (full_)
        return;
    if (watch_.picture(loop_frames, seconds, 1 + lost))
        note_ = watch_.note();
    frames_.add(screen, dac, seconds);
    fit();
}

void GifRecording::end(double seconds)
{
    if (full_)
        return;
    frames_.end(seconds);
    fit();
}

void GifRecording::fit()
{
    // A reference, so after cut() its size is what is left to count. All of pending() is added
    // each time, so bytes not taken between calls would count twice.
    const std::vector<uint8_t> &made = frames_.pending();
    if (size_ + made.size() + 1 > limit_) { // 1: the trailer, which ends the file
        full_ = true;
        frames_.cut();
    }
    size_ += made.size();
}

std::vector<uint8_t> GifRecording::take_bytes()
{
    std::vector<uint8_t> bytes;
    bytes.swap(frames_.pending());
    return bytes;
}

std::string GifRecording::take_note()
{
    std::string note;
    note.swap(note_);
    return note;
}
