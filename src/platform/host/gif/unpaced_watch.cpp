#include "platform/host/gif/unpaced_watch.h"

namespace {

constexpr double SPAN = 1;           // seconds counted at a time
// A picture's frames at any pace that turns smoothly, with room for the
// pictures a busy display missed.
constexpr uint64_t MOST_FRAMES = 4;

} // namespace

bool UnpacedWatch::picture(uint64_t loop_frames, double seconds, uint64_t shown)
{
    if (said_)
        return false;
    if (!started_ || loop_frames < first_frames_) {
        started_ = true;
        first_frames_ = loop_frames;
        first_seconds_ = seconds;
        pictures_ = 0;
        return false;
    }
    pictures_ += shown;
    if (seconds - first_seconds_ < SPAN)
        return false;
    const uint64_t frames = loop_frames - first_frames_;
    first_frames_ = loop_frames;
    first_seconds_ = seconds;
    const uint64_t pictures = pictures_;
    pictures_ = 0;
    if (frames <= MOST_FRAMES * pictures)
        return false;
    frames_a_picture_ = frames / pictures;
    said_ = true;
    return true;
}

std::string UnpacedWatch::note() const
{
    return "the loop runs unpaced while it records (" + std::to_string(frames_a_picture_) +
           " frames a picture shown), so the pictures recorded turn by unrelated angles; press P to pace "
           "the loop to the display";
}
