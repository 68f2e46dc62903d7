// The page around the program: it runs quilven (quilven.js) on a bundled
// sample or on the user's own BMP, shows the screen on the canvas at each
// animation frame, the console text beside it, and hands the page's keys to
// the program, which translates them to PC codes as its window does.
'use strict';

const canvas = document.getElementById('screen');
const monitor = document.getElementById('monitor');
const context = canvas.getContext('2d');
const consoleText = document.getElementById('console');
const screenshotButton = document.getElementById('screenshot');
const restartButton = document.getElementById('restart');
const fileInput = document.getElementById('file');
const notes = document.getElementById('notes');

const SAMPLE = 'samples/astronaut.bmp'; // as make run names it; the page's folder is /
const ESCAPE_CLEAR = '\x1b[H\x1b[2J'; // a text mode set clears the screen

let program = null; // the running module, null once it has ended
let graphics = false;
let picture = null; // {name, bytes} of the user's BMP, or null for the sample
let shots = 0;
let transcript = ''; // everything the program has printed, clears included

// ---- Console text, as a terminal shows it ------------------------------

function printText(text) {
  transcript += text;
  const at = text.lastIndexOf(ESCAPE_CLEAR);
  if (at >= 0) {
    consoleText.textContent = '';
    text = text.slice(at + ESCAPE_CLEAR.length);
  }
  consoleText.textContent += text;
}

// ---- The screen -----------------------------------------------------------

const image = context.createImageData(320, 200);

// A new screen from the program, when it has one: the canvas shows its
// last picture of mode 13h, also through text mode.
function takeScreen() {
  const pixels = program._page_frame();
  if (pixels) {
    image.data.set(program.HEAPU8.subarray(pixels, pixels + image.data.length));
    context.putImageData(image, 0, 0);
  }
  graphics = program._page_mode() === 0x13;
  screenshotButton.disabled = !graphics;
}

function refresh() {
  requestAnimationFrame(refresh);
  if (program && program.calledRun) // the program's runtime is up
    takeScreen();
}

// The largest whole multiple of 320 x 240 (4:3) the window, or the screen
// in fullscreen, has room for.
function fit() {
  const full = document.fullscreenElement === monitor;
  const room = full ? [monitor.clientWidth, monitor.clientHeight] : [innerWidth - 32, innerHeight - 80];
  const scale = Math.max(1, Math.min(Math.floor(room[0] / 320), Math.floor(room[1] / 240)));
  canvas.style.width = 320 * scale + 'px';
  canvas.style.height = 240 * scale + 'px';
}

function toggleFullscreen() {
  if (document.fullscreenElement)
    document.exitFullscreen();
  else
    monitor.requestFullscreen();
}

// ---- Keys --------------------------------------------------------------------

// KeyboardEvent.code to the USB usage the window's key table is keyed by.
const USAGE = {
  Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44,
  Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
  ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82,
  NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99,
};
for (let i = 0; i < 26; ++i)
  USAGE['Key' + String.fromCharCode(65 + i)] = 4 + i;
for (let i = 1; i <= 9; ++i)
  USAGE['Numpad' + i] = 88 + i;
for (let i = 1; i <= 11; ++i)
  USAGE['F' + i] = 57 + i;

const MOD_SHIFT = 0x0001, MOD_CTRL = 0x0040, MOD_ALT = 0x0100, MOD_NUM = 0x1000;

function onKeyDown(event) {
  if (event.code === 'F12')
    return; // the browser's own
  if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
    toggleFullscreen();
    event.preventDefault();
    return;
  }
  if (!program || event.target === fileInput)
    return;
  const usage = USAGE[event.code];
  const typed = event.key.length === 1 ? event.key : '';
  if (usage === undefined && !typed)
    return;
  event.preventDefault();
  const mod = (event.shiftKey ? MOD_SHIFT : 0) | (event.ctrlKey ? MOD_CTRL : 0) | (event.altKey ? MOD_ALT : 0) |
              (event.getModifierState('NumLock') ? MOD_NUM : 0);
  // The letter the layout puts on the key, for Ctrl+letter.
  const sym = /^[a-z]$/i.test(typed) ? typed.toLowerCase().charCodeAt(0) : 0;
  if (usage !== undefined)
    program._page_key_down(usage, sym, mod);
  if (typed && !event.ctrlKey && !event.altKey && typed.charCodeAt(0) < 127)
    program._page_text(typed.charCodeAt(0));
}

// ---- Running the program -------------------------------------------------------

// A new module each run: the program's memory starts as a fresh PC's.
// The module object passed in is the one the program runs in.
function start() {
  if (program)
    program.letGo(); // the one running never resumes, and its memory can go
  graphics = false;
  consoleText.textContent = '';
  notes.textContent = '';
  transcript = '';
  restartButton.hidden = true;
  screenshotButton.disabled = true;
  const path = picture ? '/home/' + picture.name.replace(/[^A-Za-z0-9._-]/g, '_') : SAMPLE;
  const module = {
    arguments: [path],
    print: (line) => printText(line + '\n'),
    printErr: (line) => { // standard error: beside the screen, where the user reads it
      console.warn(line);
      notes.textContent += line + '\n';
    },
    preRun: [() => {
      if (picture)
        module.FS.writeFile(path, picture.bytes);
    }],
    ended: () => {
      if (program !== module)
        return;
      takeScreen(); // the last screen, published as the program set text mode
      module.letGo();
      program = null;
      graphics = false;
      screenshotButton.disabled = true;
      restartButton.hidden = false;
      restartButton.focus();
    },
  };
  program = module;
  createQuilven(module);
  canvas.focus();
}

function runOn(file) {
  file.arrayBuffer().then((buffer) => {
    picture = {name: file.name, bytes: new Uint8Array(buffer)};
    start();
  });
}

function saveScreenshot() {
  if (!program || !graphics)
    return;
  const at = program._page_screenshot();
  const bytes = program.HEAPU8.slice(at, at + program._page_screenshot_size());
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
  link.download = 'quilven-' + String(shots++).padStart(4, '0') + '.png';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000); // once the download has it
  canvas.focus();
}

document.addEventListener('keydown', onKeyDown);
document.getElementById('fullscreen').addEventListener('click', () => { toggleFullscreen(); canvas.focus(); });
screenshotButton.addEventListener('click', saveScreenshot);
restartButton.addEventListener('click', start);
fileInput.addEventListener('change', () => {
  if (fileInput.files.length)
    runOn(fileInput.files[0]);
  fileInput.value = '';
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  if (event.dataTransfer.files.length)
    runOn(event.dataTransfer.files[0]);
});
addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);

fit();
requestAnimationFrame(refresh);
start();
