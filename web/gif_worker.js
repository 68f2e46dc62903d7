// The page's recording encoder, in a web worker of its own so that encoding
// never takes the page's thread, where the program's loop runs: the GIF
// encoder of the native build and giflib, as the module gif_encoder.js
// (src/platform/host/page_worker/gif_worker.cpp). Messages from the page,
// taken in turn:
//   {start: limit}                             a new recording, at most limit bytes
//   {screen, dac, seconds, loopFrames, lost}   a picture (64000 indices, the DAC's
//                                              768 bytes), shown seconds after the first,
//                                              after lost pictures the page could not send
//   {end: seconds}                             the recording ends then
// and back: {taken, full, note} for each picture (full: the size limit
// ended it; note: what to say, or ''), {file, frames, seconds} at the end.
'use strict';

importScripts('gif_encoder.js');

const encoder = createGifEncoder();
let turn = encoder; // each message once the one before is done

function take(module, message) {
  if (message.start !== undefined) {
    module._worker_start(message.start);
  } else if (message.screen) {
    const at = module._worker_picture();
    module.HEAPU8.set(new Uint8Array(message.screen), at);
    module.HEAPU8.set(new Uint8Array(message.dac), at + message.screen.byteLength);
    const full = module._worker_add(message.seconds, message.loopFrames, message.lost) !== 0;
    postMessage({taken: true, full, note: module.UTF8ToString(module._worker_note())});
  } else if (message.end !== undefined) {
    module._worker_end(message.end);
    const at = module._worker_file();
    const file = module.HEAPU8.slice(at, at + module._worker_file_size()).buffer;
    postMessage({file, frames: module._worker_frames(), seconds: module._worker_seconds()}, [file]);
  }
  return module;
}

onmessage = (event) => {
  turn = turn.then((module) => take(module, event.data));
};
