// The headless backend: the picture goes nowhere; a screenshot still reads
// it from video memory.
#include "platform/host/video_backend.h"

namespace {
class Headless final : public VideoBackend {
public:
    bool has_keyboard() const override { return false; }
    bool headless() const override { return true; }
};
} // namespace

std::unique_ptr<VideoBackend> make_headless_backend() { return std::make_unique<Headless>(); }
