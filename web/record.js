// The page's recordings (page.js runs the program): the Record button starts
// one while the program draws frames, and again ends it, as do the end of
// graphics (ESC, with its last frame, the picture a screenshot keeps) and a
// new run. Each picture the canvas takes from the program goes, with the time
// it was taken, to a worker that makes the GIF (gif_worker.js) off the page's
// thread; at the end the browser downloads it as quilven-NNNN.gif, and the
// notes under the buttons say what it holds. The loop never waits for it:
// pictures the worker has not taken yet wait in a queue of half a second's
// pictures, and one that finds the queue full is lost, and counted.
'use strict';

const recordButton = document.getElementById('record');
const RECORD_LIMIT = 200e6; // bytes, QUILVEN_RECORD_LIMIT's default
const RECORD_QUEUE = 35;

const recording = {
  worker: null,
  running: false,
  first: null,  // performance.now() of its first picture
  waiting: 0,   // pictures the worker has not taken yet
  lost: 0,
  lostSince: 0, // since the last picture sent
  ending: [],   // the pictures lost by each recording that has ended, until its file comes
  made: 0,      // recordings downloaded so far, for their names
};

function recordingNote(text) {
  notes.textContent += 'quilven: ' + text + '\n';
}

function recordingWorker() {
  if (!recording.worker) {
    recording.worker = new Worker('gif_worker.js');
    recording.worker.onmessage = (event) => recordingAnswer(event.data);
  }
  return recording.worker;
}

// A picture in the module's memory: 64000 indices at screen, the DAC at dac.
function recordPictureAt(module, screen, dac, loopFrames, now) {
  if (!recording.running)
    return;
  if (recording.waiting >= RECORD_QUEUE) {
    ++recording.lost;
    ++recording.lostSince;
    return;
  }
  if (recording.first === null)
    recording.first = now;
  const indices = module.HEAPU8.slice(screen, screen + 64000).buffer;
  const colours = module.HEAPU8.slice(dac, dac + 768).buffer;
  ++recording.waiting;
  recording.worker.postMessage({screen: indices, dac: colours, seconds: (now - recording.first) / 1000, loopFrames,
                                lost: recording.lostSince}, [indices, colours]);
  recording.lostSince = 0;
}

// The picture the canvas has just taken (page_frame), in graphics mode.
function recordPicture(module) {
  recordPictureAt(module, module._page_picture_screen(), module._page_picture_dac(),
                  module._page_picture_loop_frames(), performance.now());
}

function startRecording(module) {
  recording.running = true;
  recording.first = null;
  recording.waiting = 0;
  recording.lost = 0;
  recording.lostSince = 0;
  recordingWorker().postMessage({start: RECORD_LIMIT});
  recordButton.textContent = 'Stop recording';
  recordingNote('recording (the button ends it)');
  recordPicture(module); // the picture on show
}

function stopRecording(now) {
  if (!recording.running)
    return;
  recording.running = false;
  recordButton.textContent = 'Record';
  recording.ending.push(recording.lost);
  recording.worker.postMessage({end: recording.first === null ? 0 : (now - recording.first) / 1000});
}

// Graphics end: the program's last frame (frame and dac in its memory) ends
// the recording.
function recordingEnds(module, frame, dac) {
  if (!recording.running)
    return;
  const now = performance.now();
  recordPictureAt(module, frame, dac, 0, now);
  stopRecording(now);
}

function recordingAnswer(message) {
  if (message.taken) {
    --recording.waiting;
    if (message.note)
      recordingNote(message.note);
    if (message.full && recording.running) {
      recordingNote('the recording reached its size limit, ' + (RECORD_LIMIT / 1e6).toFixed(1) + ' MB, and ends there');
      stopRecording(performance.now());
    }
    return;
  }
  const name = 'quilven-' + String(recording.made++).padStart(4, '0') + '.gif';
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([message.file], {type: 'image/gif'}));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000); // once the download has it
  let text = 'recording saved as ' + name + ': ' + message.frames + ' frames, ' + message.seconds.toFixed(2) +
             ' s, ' + (message.file.byteLength / 1e6).toFixed(1) + ' MB';
  const lost = recording.ending.shift();
  if (lost > 0)
    text += '; ' + lost + ' pictures were lost, as the recording fell behind the display';
  recordingNote(text);
}

recordButton.addEventListener('click', () => {
  if (recording.running)
    stopRecording(performance.now());
  else if (program && graphics)
    startRecording(program);
  canvas.focus();
});
