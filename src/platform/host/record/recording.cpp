#include "platform/host/record/recording.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/host/gif/gif_recording.h"
#include "platform/host/process_edges.h"
#include "platform/host/record/recording_notes.h"
#include "platform/host/screenshot/file_draft.h"
#include "platform/host/screenshot/path_output.h"
#include "platform/host/visible_text.h"

namespace {

// Pictures waiting for the encoder: half a second of a 70 Hz display, in
// 4.2 MB. The encoder takes a couple of milliseconds a picture, so only a
// machine too busy to give it any time fills it.
constexpr size_t QUEUE_PICTURES = 35;

// Where a recording's bytes go: QUILVEN_RECORD's path, or a draft here that
// takes the first free number.
class Output {
public:
    explicit Output(const std::string &path)
    {
        if (path.empty())
            draft_ = std::make_unique<FileDraft>(AT_FDCWD, std::nullopt, ".gif");
        else
            path_ = std::make_unique<PathOutput>(path, ".gif");
    }
    std::string refused() const
    {
        if (path_)
            return path_->refused();
        return draft_->error() ? std::strerror(draft_->error()) : "";
    }
    int write(const std::vector<uint8_t> &bytes)
    {
        return path_ ? path_->write(bytes.data(), bytes.size()) : draft_->write(bytes.data(), bytes.size());
    }
    // The file complete: its name (for messages), or empty with why set.
    std::string finish(const std::string &path, std::string &why)
    {
        if (path_) {
            why = path_->finish();
            return why.empty() ? visible(path) : "";
        }
        if (const int error = draft_->finish()) {
            why = std::strerror(error);
            return "";
        }
        return draft_->take_numbered("quilven-%04d.gif", why);
    }

private:
    std::unique_ptr<PathOutput> path_;
    std::unique_ptr<FileDraft> draft_;
};

std::string megabytes(uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

} // namespace

Recording::Recording(const std::string &path, uint64_t limit)
    : path_(path), limit_(limit), queue_(QUEUE_PICTURES), thread_([this] { run(); })
{
}

Recording::~Recording()
{
    end(Clock::now());
    thread_.join();
}

void Recording::offer(const uint8_t *screen, const vga::Dac &dac, uint64_t loop_frames, Clock::time_point when)
{
    {
        std::lock_guard guard(lock_);
        if (closed_)
            return;
        if (count_ == queue_.size()) {
            ++lost_;
            ++lost_since_;
            return;
        }
        Shown &shown = queue_[(first_ + count_) % queue_.size()];
        std::memcpy(shown.screen.data(), screen, shown.screen.size());
        shown.dac = dac;
        shown.loop_frames = loop_frames;
        shown.lost_before = lost_since_;
        shown.when = when;
        lost_since_ = 0;
        ++count_;
    }
    more_.notify_one();
}

void Recording::end(Clock::time_point when)
{
    {
        std::lock_guard guard(lock_);
        if (closed_)
            return;
        closed_ = true;
        end_ = when;
    }
    more_.notify_one();
}

// The encoder's thread: each picture in turn into the GIF, and its frames
// into the file as soon as they are whole.
void Recording::run()
{
    WriteSignalsAsErrors limits; // a full pipe's reader gone, a file-size limit: errors, not the end
    const std::string named = path_.empty() ? "" : visible(path_);
    const auto failed = [&](const std::string &why) {
        recording_note((named.empty() ? "no recording saved: " : "cannot record to " + named + ": ") + why +
                       (named.empty() ? "" : "; the run goes on without it"));
        fail_at_normal_end();
    };
    Output out(path_);
    std::string why = out.refused();
    GifRecording gif(limit_);
    std::optional<Clock::time_point> start;
    // What the GIF made so far into the file; false when the recording can
    // go no further.
    const auto write = [&] {
        if (const int error = out.write(gif.take_bytes())) {
            why = std::strerror(error);
            return false;
        }
        return !gif.full();
    };
    std::unique_lock guard(lock_);
    while (why.empty()) {
        more_.wait(guard, [&] { return count_ > 0 || end_; });
        if (count_ == 0)
            break;
        const Shown &shown = queue_[first_];
        guard.unlock();
        if (!start)
            start = shown.when;
        gif.add(shown.screen.data(), shown.dac, shown.loop_frames,
                std::chrono::duration<double>(shown.when - *start).count(), shown.lost_before);
        if (const std::string note = gif.take_note(); !note.empty())
            recording_note(note);
        const bool going_on = write();
        guard.lock();
        first_ = (first_ + 1) % queue_.size();
        --count_;
        if (!going_on)
            break;
    }
    closed_ = true;
    const Clock::time_point end = end_.value_or(Clock::now());
    const uint64_t lost = lost_;
    guard.unlock();

    if (why.empty() && start && !gif.full()) {
        gif.end(std::chrono::duration<double>(end - *start).count());
        write();
    } else if (why.empty() && !start) {
        why = "no picture was shown";
    }
    if (why.empty() && gif.full())
        recording_note("the recording reached its size limit, " + megabytes(limit_) +
                       " (QUILVEN_RECORD_LIMIT), and ends there");
    std::string name;
    if (why.empty())
        name = out.finish(path_, why);
    if (!why.empty()) {
        failed(why);
    } else {
        char summary[160];
        std::snprintf(summary, sizeof summary, ": %d frames, %.2f s, %s", gif.frames(), gif.seconds(),
                      megabytes(gif.size()).c_str());
        std::string note = "recording saved as " + name + summary;
        if (lost > 0)
            note += "; " + std::to_string(lost) + " pictures were lost, as the recording fell behind the display";
        recording_note(note);
    }
    written_.store(true);
}
