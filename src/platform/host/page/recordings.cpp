// A page's recordings are the page's own (web/record.js): its Record button
// starts and ends them, each picture the canvas takes goes to a worker that
// encodes it off the page's thread (host/page_worker/), and the browser
// downloads the GIF. The PC only tells it when graphics end, with their last
// frame; no setting reaches a page, and the notes are the page's to show.
#include <emscripten.h>

#include "platform/host/recordings.h"

namespace {

// clang-format off
EM_JS(void, recording_ends, (const uint8_t *frame, const uint8_t *dac), {
    if (Module.recordingEnds)
        Module.recordingEnds(frame, dac);
});
// clang-format on

} // namespace

void power_on_recordings(const Settings &, Scanout &, bool) {}

void end_recordings(const uint8_t *frame, const vga::Dac &dac) { recording_ends(frame, &dac.rgb[0][0]); }

void show_recording_notes() {}

void power_off_recordings() {}
