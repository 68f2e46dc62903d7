// The page's recording encoder: a module of its own (gif_encoder.js and
// .wasm) that runs in a web worker (web/gif_worker.js), so that encoding
// never takes the page's thread, where the program's loop runs. It makes the
// GIF as the native recordings make it (host/gif/), in memory, and hands
// the file over when the recording ends.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/gif/gif_recording.h"
#include "platform/machine/vga.h"

namespace {

std::unique_ptr<GifRecording> recording;
std::vector<uint8_t> file;
uint8_t picture[vga::FRAME_BYTES + sizeof(vga::Dac)]; // the screen, then the DAC
std::string note;

void keep_bytes()
{
    const std::vector<uint8_t> bytes = recording->take_bytes();
    file.insert(file.end(), bytes.begin(), bytes.end());
}

} // namespace

// What web/gif_worker.js calls.
extern "C" {

// Where the worker puts each picture before worker_add: 64000 indices,
// then the DAC's 768 bytes of 6-bit colours.
EMSCRIPTEN_KEEPALIVE uint8_t *worker_picture() { return picture; }

// A new recording, at most limit bytes.
EMSCRIPTEN_KEEPALIVE void worker_start(double limit)
{
    recording = std::make_unique<GifRecording>(static_cast<uint64_t>(limit));
    file.clear();
    note.clear();
}

// The picture in worker_picture(), shown seconds after the first, after
// lost pictures the page could not hand over; 1 once the recording has
// reached its size limit and ended there, else 0.
EMSCRIPTEN_KEEPALIVE int worker_add(double seconds, double loop_frames, double lost)
{
    vga::Dac dac;
    std::memcpy(&dac, picture + vga::FRAME_BYTES, sizeof dac);
    recording->add(picture, dac, static_cast<uint64_t>(loop_frames), seconds, static_cast<uint64_t>(lost));
    note = recording->take_note();
    keep_bytes();
    return recording->full();
}

// What to say about the last picture (the loop runs unpaced), or "".
EMSCRIPTEN_KEEPALIVE const char *worker_note() { return note.c_str(); }

// The recording ends seconds after its first picture: the file is whole.
EMSCRIPTEN_KEEPALIVE void worker_end(double seconds)
{
    recording->end(seconds);
    keep_bytes();
}

EMSCRIPTEN_KEEPALIVE const uint8_t *worker_file() { return file.data(); }
EMSCRIPTEN_KEEPALIVE int worker_file_size() { return static_cast<int>(file.size()); }
EMSCRIPTEN_KEEPALIVE int worker_frames() { return recording->frames(); }
EMSCRIPTEN_KEEPALIVE double worker_seconds() { return recording->seconds(); }

} // extern "C"
