// The page around the program: it runs quilven (quilven.js) on a bundled
// sample or on the user's own picture (a BMP, or a PNG, JPEG, GIF or WebP,
// which the program has the browser decode), shows the screen on the canvas at each
// animation frame (mode 13h, or the text screen as the window shows it) and
// its title as the tab's, the console text beside it, a hint line that says
// how the run stands, and hands the page's keys to the program, which
// translates them to PC codes as its window does. On a touch screen or in a
// narrow window the key card is buttons under the canvas that press the keys.
// The Record button's recordings are record.js's.
'use strict';

const canvas = document.getElementById('screen');
const monitor = document.getElementById('monitor');
const context = canvas.getContext('2d');
const consoleText = document.getElementById('console');
const screenshotButton = document.getElementById('screenshot');
const restartButton = document.getElementById('restart');
const fileInput = document.getElementById('file');
const notes = document.getElementById('notes');
const hint = document.getElementById('hint');
const touchKeys = document.getElementById('touch-keys');
// Where the keys are buttons under the canvas, which fills the width (page.css).
const touchLayout = matchMedia('(pointer: coarse), (max-width: 720px)');

const SAMPLE = 'samples/astronaut.bmp'; // as make run names it; the page's folder is /
const PICTURES = '/home'; // where a picture of the user's is put, and the program starts
const ESCAPE_CLEAR = '\x1b[H\x1b[2J'; // a text mode set clears the screen

let program = null; // the running module, null once it has ended
let choices = 0; // the files dropped or chosen so far: only the latest one read runs
let graphics = false;
let pictured = false; // whether this run has drawn a picture
let picture = null; // {name, bytes} of the user's picture, or null for the sample
let shots = 0;
let lastShot = null; // the screenshot of the last picture of a run that has ended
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

// The program's text onto its text screen, as the native console puts it
// there: everything but the terminal's clear, which is the mode set's own.
function toTextScreen(module, text) {
  const bytes = Uint8Array.from(text.split(ESCAPE_CLEAR).join(''), (c) => c.charCodeAt(0) & 0xFF);
  const size = module._page_console_size();
  for (let at = 0; at < bytes.length; at += size) {
    const part = bytes.subarray(at, at + size);
    module.HEAPU8.set(part, module._page_console_buffer());
    module._page_console_text(part.length);
  }
}

// ---- The screen -----------------------------------------------------------

// A new screen from the program, when it has one, at its own size.
function takeScreen() {
  const pixels = program._page_frame();
  if (pixels) {
    const width = program._page_width(), height = program._page_height();
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const image = context.createImageData(width, height);
    image.data.set(program.HEAPU8.subarray(pixels, pixels + image.data.length));
    context.putImageData(image, 0, 0);
    document.title = program.UTF8ToString(program._page_title());
  }
  graphics = program._page_mode() === 0x13;
  if (pixels && graphics)
    recordPicture(program); // record.js: what the canvas shows, while a recording runs
  canvas.classList.toggle('text', !graphics || program._page_card() !== 0); // the card is text
  showKeysInForce(program.UTF8ToString(program._page_keys_in_force()));
  pictured = pictured || graphics;
  screenshotButton.disabled = !graphics && !lastShot;
  recordButton.disabled = !graphics && !recording.running;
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
  if (!full && touchLayout.matches) { // the whole width, whatever multiple that is
    const width = document.documentElement.clientWidth;
    canvas.style.width = width + 'px';
    canvas.style.height = width * 3 / 4 + 'px';
    return;
  }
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

// How the run stands, the picture named as the user knows it.
function showHint(state) {
  const name = picture ? picture.name : SAMPLE.slice(SAMPLE.lastIndexOf('/') + 1);
  const drop = 'drop a picture on the page (BMP, PNG, JPEG, GIF, WebP) to run quilven on it.';
  hint.textContent = {
    running: 'quilven is running on ' + name + '. Press a key on the page (F1: all keys); ' + drop,
    ended: 'quilven has ended on ' + name + '. Run it again, or ' + drop,
    failed: 'quilven could not run on ' + name + ' (the text says why; Help below says which pictures it reads): ' +
            drop,
  }[state];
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
  if (event.code === 'F1')
    event.preventDefault(); // the key card's, never the browser's help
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
  const key = {
    usage,
    sym: /^[a-z]$/i.test(typed) ? typed.toLowerCase().charCodeAt(0) : 0, // the layout's letter, for Ctrl+letter
    mod,
    text: typed && !event.ctrlKey && !event.altKey && typed.charCodeAt(0) < 127 ? typed.charCodeAt(0) : 0,
  };
  // A module still loading has no program to call yet: it takes the keys
  // typed meanwhile, in order, once its runtime is up.
  if (program.calledRun)
    giveKey(program, key);
  else
    program.typed.push(key);
}

function giveKey(module, key) {
  if (key.usage !== undefined)
    module._page_key_down(key.usage, key.sym, key.mod);
  if (key.text)
    module._page_text(key.text);
}

// ---- The key card as buttons ------------------------------------------------

// The key events a key of the card's stands for; none for F12, which stays
// the browser's (the page's button saves the screen).
function keyEvent(name) {
  if (/^[A-Z]$/.test(name))
    return {code: 'Key' + name, key: name.toLowerCase()};
  const named = {
    ESC: {code: 'Escape', key: 'Escape'}, Backspace: {code: 'Backspace', key: 'Backspace'},
    Left: {code: 'ArrowLeft', key: 'ArrowLeft'}, Right: {code: 'ArrowRight', key: 'ArrowRight'},
    Up: {code: 'ArrowUp', key: 'ArrowUp'}, Down: {code: 'ArrowDown', key: 'ArrowDown'},
    'Alt+Enter': {code: 'Enter', key: 'Enter', altKey: true}, F1: {code: 'F1', key: 'F1'},
  };
  return named[name];
}

let ctrlHeld = false; // the Ctrl button, for the next key tapped

// A tap is the key pressed and let go, as the keyboard's events come.
function tapKey(event) {
  const init = Object.assign({bubbles: true, cancelable: true, ctrlKey: ctrlHeld}, event);
  document.dispatchEvent(new KeyboardEvent('keydown', init));
  document.dispatchEvent(new KeyboardEvent('keyup', init));
  ctrlHeld = false;
  touchKeys.querySelectorAll('.ctrl').forEach((button) => button.classList.remove('held'));
}

function keyButton(label, onTap) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.addEventListener('click', onTap);
  return button;
}

// The card's rows (the program's table of keys), each its keys' buttons and
// what they do; Ctrl beside the keys it speeds up.
function makeKeyButtons() {
  for (const line of program.UTF8ToString(program._page_key_rows()).split('\n')) {
    const [keys, effect] = line.split('\t');
    const buttons = keys ? keys.split(', ').filter((name) => keyEvent(name)) : [];
    if (!buttons.length)
      continue;
    const row = document.createElement('div');
    row.className = 'key-row';
    const keysBox = document.createElement('span');
    keysBox.className = 'keys';
    for (const name of buttons) {
      const button = keyButton(name, () => tapKey(keyEvent(name)));
      button.dataset.key = name;
      keysBox.append(button);
    }
    row.append(keysBox);
    if (effect.includes('Ctrl:')) {
      const ctrl = keyButton('Ctrl', () => {
        ctrlHeld = !ctrlHeld;
        touchKeys.querySelectorAll('.ctrl').forEach((button) => button.classList.toggle('held', ctrlHeld));
      });
      ctrl.className = 'ctrl';
      keysBox.append(ctrl);
    }
    const text = document.createElement('span');
    text.textContent = effect;
    row.append(text);
    touchKeys.append(row);
  }
}

let keysMarked = null; // the keys the buttons show in force

// The keys whose choice is in force marked, as the card marks them.
function showKeysInForce(keys) {
  if (!touchKeys.firstChild)
    makeKeyButtons();
  if (keys === keysMarked)
    return;
  keysMarked = keys;
  const marked = new Set(keys.split(' '));
  touchKeys.querySelectorAll('button[data-key]').forEach((button) =>
    button.classList.toggle('in-force', marked.has(button.dataset.key)));
}

// ---- Running the program -------------------------------------------------------

// A new module each run: the program's memory starts as a fresh PC's.
// The module object passed in is the one the program runs in. A run takes
// the place of the one before at once, however far that one has come: one
// still loading never starts, one running or ending never resumes.
function start() {
  stopRecording(performance.now()); // record.js: a recording ends with its run
  if (program)
    program.letGo(); // and its memory can go
  graphics = false;
  pictured = false;
  lastShot = null;
  consoleText.textContent = '';
  notes.textContent = '';
  transcript = '';
  showHint('running');
  restartButton.hidden = true;
  screenshotButton.disabled = true;
  recordButton.disabled = true;
  // The user's picture in a folder of its own, which the program starts in:
  // it names the file as the user knows it, not by a path of the page's.
  const own = picture && picture.name.replace(/[^A-Za-z0-9._-]/g, '_');
  const path = picture ? (own.startsWith('-') ? './' : '') + own : SAMPLE;
  const module = {
    arguments: [path],
    typed: [], // keys pressed before its runtime was up
    onRuntimeInitialized: () => module.typed.forEach((key) => giveKey(module, key)), // before main
    print: (line) => {
      printText(line + '\n');
      toTextScreen(module, line + '\n');
    },
    printErr: (line) => { // standard error: beside the screen, where the user reads it
      console.warn(line);
      notes.textContent += line + '\n';
    },
    preRun: [() => {
      if (!picture)
        return;
      module.FS.chdir(PICTURES);
      module.FS.writeFile(path, picture.bytes);
    }],
    recordingEnds: (frame, dac) => recordingEnds(module, frame, dac), // graphics end, with their last frame
    ended: (status) => {
      if (program !== module)
        return;
      takeScreen(); // the last screen, published as the program set text mode
      if (pictured)
        lastShot = screenshot(); // kept for the button once the program is gone
      module.letGo();
      program = null;
      graphics = false;
      screenshotButton.disabled = !lastShot;
      recordButton.disabled = true;
      showHint(status === 1 ? 'ended' : 'failed'); // 1: ESC; 2: a failure it has reported
      restartButton.hidden = false;
      restartButton.focus();
    },
  };
  program = module;
  createQuilven(module);
  canvas.focus();
}

// Files are read in their own time, a large one more slowly: a read that a
// later drop or choice has overtaken starts nothing.
function runOn(file) {
  const choice = ++choices;
  file.arrayBuffer().then((buffer) => {
    if (choice !== choices)
      return;
    picture = {name: file.name, bytes: new Uint8Array(buffer)};
    start();
  });
}

// The PNG of the last picture the running program drew.
function screenshot() {
  const at = program._page_screenshot();
  return program.HEAPU8.slice(at, at + program._page_screenshot_size());
}

function saveScreenshot() {
  const bytes = program && graphics ? screenshot() : lastShot;
  if (!bytes)
    return;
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
touchLayout.addEventListener('change', fit);
document.addEventListener('fullscreenchange', fit);

fit();
requestAnimationFrame(refresh);
start();
