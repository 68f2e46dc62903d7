"""The page build as a user meets it: headless Chromium opens the served
page, keys go in as key events, and the console text and the canvas's
pixels come out. Each is held against the native program run headless on
the same keys (its standard output, its screenshot), which the rest of the
suite ties to the reference algorithms; the precision view is held to what
the tests' own exact arithmetic gives (PRECISION_EXPECTED, a program of the
suite's).

Usage: page_test.py PAGE_DIR NATIVE_BINARY SOURCE_DIR PRECISION_EXPECTED
"""
import base64
import functools
import gzip
import http.server
import io
import os
import re
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import numpy
from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

PAGE_DIR, NATIVE, SOURCE_DIR, PRECISION_EXPECTED = (os.path.abspath(arg) for arg in sys.argv[1:5])
if not os.path.exists(os.path.join(PAGE_DIR, 'quilven.wasm')):
    print('no page in %s (make web builds it): skipped' % PAGE_DIR)
    sys.exit(77)
SAMPLE = 'samples/astronaut.bmp'  # from SOURCE_DIR, as the page names it
VIEW = numpy.s_[:, 60:260]  # the 200 x 200 view window
CLEAR = '\x1b[H\x1b[2J'
ESC = '\x1b'


def native(keys, sample=SAMPLE, indexed=False):
    """The native program's standard output and last screen for a key script: RGB, or the
    screenshot's image itself (indices and palette) when indexed."""
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, 'shot.png')
        env = dict(os.environ, QUILVEN_VIDEO='none', QUILVEN_SCREENSHOT=shot)
        run = subprocess.run([NATIVE, sample], input=keys.encode('latin-1'), capture_output=True, env=env,
                             cwd=SOURCE_DIR, timeout=120)
        assert run.returncode == 1, run.stderr
        picture = None
        if os.path.exists(shot):
            with Image.open(shot) as image:
                image.load()
                picture = image if indexed else numpy.array(image.convert('RGB'))
        return run.stdout.decode('latin-1'), picture


def precision_expected(method, keys):
    """The precision view's count after keys (one a frame from start-up; '^' and 'v' Up and Down) for
    the method, as (off, across, farthest), and the view window's marks (0 the exact texel, 1 another,
    2 across the picture's edge) as a 200 x 200 array."""
    out = subprocess.run([PRECISION_EXPECTED, method, keys], capture_output=True, text=True, check=True).stdout
    count, marks = out.split('\n')[:2]
    return tuple(int(n) for n in count.split()), numpy.array([int(c) for c in marks]).reshape(200, 200)


def count_in_title(title):
    """The precision view's count in a title, as (off, across, farthest), or None."""
    m = re.search(r'; ([\d ]+) of 40 000 pixels \((< )?[\d.]+ %\) off the exact texel(.*)$', title)
    if not m:
        return None
    number = lambda text: int(text.replace(' ', ''))
    off, rest = number(m[1]), m[3].removesuffix(', before the filter')
    if rest == '':
        return off, 0, 0
    if rest == ", all across the picture's edge":
        return off, off, 0
    away = re.fullmatch(r', at most ([\d ]+) texels? away', rest)
    if away:
        return off, 0, number(away[1])
    both = re.fullmatch(r": [\d ]+ at most ([\d ]+) texels? away, ([\d ]+) across the picture's edge", rest)
    return (off, number(both[2]), number(both[1])) if both else None


def tinted(picture, marks):
    """The picture (rows x 200 x RGB) under the precision view's tint: halfway to magenta where marks
    is 1, to cyan where it is 2, each component (pixel + tint + 1) / 2."""
    out = picture.astype(int)
    for mark, tint in ((1, (255, 0, 255)), (2, (0, 255, 255))):
        out[marks == mark] = (out[marks == mark] + numpy.array(tint) + 1) // 2
    return out.astype(numpy.uint8)


def cut_short_bmp(width, height):
    """An 8-bit BMP of about 2 KB whose header asks for width x height pixels."""
    palette = bytes(b for i in range(256) for b in (i, i, i, 0))
    offset = 14 + 40 + len(palette)
    pixels = bytes(900)
    return (struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset) +
            struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, width * height, 2835, 2835, 256, 0) +
            palette + pixels)


def font_glyphs():
    """The console font's glyph (16 row bytes) for each printable ASCII character: the first glyph
    its Unicode table gives the character alone."""
    with gzip.open('/usr/share/consolefonts/Lat15-VGA16.psf.gz') as f:
        psf = f.read()
    assert psf[:2] == b'\x36\x04' and psf[3] == 16
    count = 512 if psf[2] & 1 else 256
    glyphs, at = {}, 4 + count * 16
    for g in range(count):
        in_sequence = False
        while True:
            code = psf[at] | psf[at + 1] << 8
            at += 2
            if code == 0xFFFF:
                break
            in_sequence = in_sequence or code == 0xFFFE
            if not in_sequence and 32 <= code < 127 and chr(code) not in glyphs:
                glyphs[chr(code)] = psf[4 + g * 16:4 + g * 16 + 16]
    return {bytes(glyph): c for c, glyph in glyphs.items()}


def text_rows(text):
    """The rows a PC's teletype leaves after text printed since a clear, with those kept above the
    screen: lines broken after 80 characters, padded with spaces; at least 25, at most the last 50."""
    rows = ['']
    for c in text:
        if c == '\n':
            rows.append('')
            continue
        if len(rows[-1]) == 80:
            rows.append('')
        rows[-1] += c
    if len(rows[-1]) == 80:
        rows.append('')
    rows = [row.ljust(80) for row in rows[-50:]]
    return rows + [' ' * 80] * (25 - len(rows))


def without_figures(text):
    """The memory and stack figures are the host's own, not the program's."""
    return re.sub(r'Memory \d+\. Stack \d+\.', 'Memory N. Stack N.', text)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page, keeping each request's path and status instead of logging it."""
    requests = []

    def log_request(self, code='-', size='-'):
        QuietHandler.requests.append((self.path, int(code)))

    def log_message(self, *args):
        pass


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(QuietHandler, directory=PAGE_DIR)
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for arg in ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
                    '--window-size=1400,1000', '--js-flags=--expose-gc']:
            options.add_argument(arg)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})  # for the page's errors
        cls.browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        cls.address = 'http://127.0.0.1:%d/' % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()

    # ---- the page -----------------------------------------------------------

    def open(self):
        self.browser.get(self.address)
        self.wait_for(lambda: 'Press any key' in self.console())

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def console(self):
        return self.js("return document.getElementById('console').textContent")

    def transcript(self):
        return self.js('return transcript')

    def wait_for(self, condition, seconds=30):
        end = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > end:
                self.fail('the page did not get there in %d s; hint: %r; console: %r'
                          % (seconds, self.hint(), self.console()))
            time.sleep(0.05)

    def press(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def drop(self, path, name=None, data=None):
        """Drops the file on the page, as a file manager's drag does: path's bytes under its name, or
        data under name."""
        if data is None:
            with open(os.path.join(SOURCE_DIR, path), 'rb') as f:
                data = f.read()
        data = base64.b64encode(data).decode()
        self.js("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const files = new DataTransfer();
            files.items.add(new File([bytes], arguments[1], {type: 'image/bmp'}));
            document.dispatchEvent(new DragEvent('drop', {dataTransfer: files, bubbles: true}));""",
                data, name or os.path.basename(path))

    def page_errors(self):
        """What the page has logged as an error since the last call: uncaught exceptions and rejections,
        console.error, failed requests."""
        return [entry['message'] for entry in self.browser.get_log('browser') if entry['level'] == 'SEVERE']

    def hint(self):
        return self.js("return document.getElementById('hint').textContent")

    def notes(self):
        return self.js("return document.getElementById('notes').textContent")

    def title(self):
        return self.js('return document.title')

    def in_graphics(self):
        return self.js('return graphics')

    def ended(self):
        return self.js('return program === null')

    def canvas(self):
        data = self.js("""
            const pixels = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
            let text = '';
            for (let i = 0; i < pixels.length; i += 4)
                text += String.fromCharCode(pixels[i], pixels[i + 1], pixels[i + 2]);
            return btoa(text);""")
        return numpy.frombuffer(base64.b64decode(data), dtype=numpy.uint8).reshape(200, 320, 3)

    def canvas_text(self):
        """The text the canvas shows, read cell by cell against the console font's glyphs ('?' for a
        cell that is none)."""
        data = self.js("""
            const screen = document.getElementById('screen');
            const pixels = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
            let text = '';
            for (let i = 0; i < pixels.length; i += 4)
                text += pixels[i] > 0x55 ? '1' : '0';
            return [screen.width, screen.height, text];""")
        width, height, ink = data
        if width != 640:
            return []
        glyphs = font_glyphs()
        rows = []
        for row in range(height // 16):
            line = ''
            for col in range(80):
                glyph = bytes(int(ink[(row * 16 + y) * 640 + col * 8:(row * 16 + y) * 640 + col * 8 + 8], 2)
                              for y in range(16))
                line += glyphs.get(glyph, '?')
            rows.append(line)
        return rows

    def canvas_settled(self):
        """The canvas once it has shown the same picture twice, a moment apart."""
        last = self.canvas()
        for _ in range(100):
            time.sleep(0.2)
            now = self.canvas()
            if numpy.array_equal(now[VIEW], last[VIEW]):
                return now
            last = now
        self.fail('the picture never settled')

    def saved_screenshot(self):
        """What the "Save screenshot" button saves, as the file's image."""
        self.js("URL.createObjectURL = (blob) => { window.saved = blob; return 'data:,'; }")
        self.browser.find_element('id', 'screenshot').click()
        data = self.browser.execute_async_script("""
            const done = arguments[0];
            saved.arrayBuffer().then((buffer) => {
                let text = '';
                for (const b of new Uint8Array(buffer)) text += String.fromCharCode(b);
                done(btoa(text));
            });""")
        return Image.open(io.BytesIO(base64.b64decode(data)))

    def assertSameView(self, page, picture, what):
        different = numpy.argwhere(numpy.any(page[VIEW] != picture[VIEW], axis=2))
        self.assertEqual(len(different), 0, '%s: %d pixels of the view window differ, first at row %s column %s'
                         % (what, len(different), *(different[0] + [0, 60] if len(different) else ['-', '-'])))

    # ---- tests ----------------------------------------------------------------

    def test_page_and_its_icon_are_served_with_no_request_failing(self):
        QuietHandler.requests.clear()
        self.open()
        icon = self.js("""
            const link = document.querySelector('link[rel=icon]');
            return fetch(link.href).then((r) => [r.status, r.headers.get('Content-Type'), link.href]);""")
        self.assertEqual(icon[:2], [200, 'image/svg+xml'], icon)
        failed = [(path, code) for path, code in QuietHandler.requests if code >= 400]
        self.assertEqual(failed, [])

    def test_console_text_is_the_terminals(self):
        self.open()
        out, _ = native(' ' + ESC)
        help_start = out.index('QUILVEN', 1)
        closing_start = out.index('QUILVEN 3.1 was written')
        # Start-up lines, then a clear, then the help screen alone.
        self.assertEqual(without_figures(self.console()), without_figures(out[help_start:closing_start]))
        self.press(' ')
        self.wait_for(self.in_graphics)
        self.press(Keys.ESCAPE)
        self.wait_for(self.ended)
        self.assertEqual(self.console(), out[closing_start:])
        # Everything printed, clears aside, is the native output byte for byte.
        self.assertEqual(without_figures(self.transcript().replace(CLEAR, '')), without_figures(out))

    def test_standard_setting_matches_native(self):
        # Z, Z as the closing text's figures have it, with each method and a
        # colour filter. One task queues all the keys, so the loop takes them
        # on frames in a row, as it takes a file's.
        for method in ['', 'F', 'M', 'CB']:
            self.open()
            _, picture = native(' ' + method + 'ZZ' + ESC)
            self.press(' ')
            self.wait_for(self.in_graphics)
            self.js("""
                for (const key of arguments[0])
                    document.dispatchEvent(new KeyboardEvent('keydown', key === 'Escape' ?
                        {code: 'Escape', key} : {code: 'Key' + key, key: key.toLowerCase(), bubbles: true}));""",
                    list(method + 'ZZ') + ['Escape'])
            self.wait_for(self.ended)
            # The canvas shows the closing text; the button still saves the last picture.
            self.assertSameView(numpy.array(self.saved_screenshot().convert('RGB')), picture, method + ' Z, Z')

    def test_method_and_filter_keys_match_native(self):
        # A still picture whatever the frame count (Y, then U: an eighth of
        # a turn, no spin), drawn by each method and filter in turn, with
        # real key presses.
        scripts = ['I', 'F', 'M', 'B', 'T', 'CB', 'CA', 'FCB', 'MT', 'BN']
        self.open()
        self.press(' ')
        self.wait_for(self.in_graphics)
        self.press('y', 'u')
        pictures = {}
        for keys in scripts:
            _, picture = native(' YUGNI' + keys + ESC)
            self.press('g', 'n', 'i', *keys.lower())
            page = self.canvas_settled()
            self.assertSameView(page, picture, 'Y then ' + keys)
            pictures[keys] = picture[VIEW]
        # Each key made a difference: no two scripts gave one picture, but
        # where they name the same view.
        self.assertFalse(numpy.array_equal(pictures['I'], pictures['B']))
        self.assertFalse(numpy.array_equal(pictures['B'], pictures['CB']))
        self.assertFalse(numpy.array_equal(pictures['I'], pictures['M']))
        self.press(Keys.ESCAPE)
        self.wait_for(self.ended)
        self.assertIn('Thanks for trying it.', self.console())


    def test_arrow_keys_reach_the_program_as_pc_codes(self):
        # On a still picture the scale keys give pictures the native program
        # gives for their PC codes (0 and the scan code).
        UP, DOWN, CTRL_UP, CTRL_DOWN = '\0\x48', '\0\x50', '\0\x8d', '\0\x91'
        self.open()
        self.press(' ')
        self.wait_for(self.in_graphics)
        self.press('y', 'u')
        script = ''
        for keys, codes in [([Keys.UP], UP), ([Keys.DOWN, Keys.DOWN], DOWN + DOWN), (['ctrl', Keys.UP], CTRL_UP),
                            (['ctrl', Keys.DOWN], CTRL_DOWN)]:
            actions = ActionChains(self.browser)
            if keys[0] == 'ctrl':
                actions.key_down(Keys.CONTROL).send_keys(keys[1]).key_up(Keys.CONTROL)
            else:
                actions.send_keys(*keys)
            actions.perform()
            script += codes
            _, picture = native(' YU' + script + ESC)
            self.assertSameView(self.canvas_settled(), picture, 'Y U then %r' % script)

    def test_edge_scales_and_angles_match_native(self):
        # Where the page's compiler and maths library would show if they
        # differed from the native program's: turns of a hair less than a
        # quarter (cosine or sine a few 1e-6), the eighth turns summed to
        # just over the wrap at 2 pi, the smallest scales Up reaches (0.05,
        # then a tiny negative one) and a scale of 230.5 from Ctrl+Down,
        # where 100 pixels' steps near the 16.16 registers' range; each by
        # the three methods. The keys go in tasks of ten, fewer than the
        # key buffer holds (a burst past its 15 keys is dropped, as the
        # BIOS drops it); the loop takes one a frame, so the page gets there
        # when it has taken them.
        def key(code, letter=None, ctrl=False):
            return {'code': code, 'key': letter or code, 'ctrlKey': ctrl, 'bubbles': True}
        U, S, Y = key('KeyU', 'u'), key('KeyS', 's'), key('KeyY', 'y')
        UP, CTRL_DOWN = key('ArrowUp'), key('ArrowDown', ctrl=True)
        CODES = {'KeyU': 'U', 'KeyS': 'S', 'KeyY': 'Y', 'KeyI': 'I', 'KeyF': 'F', 'KeyM': 'M',
                 'ArrowUp': '\0\x48', 'ArrowDown': '\0\x91'}
        views = [('a quarter turn', [U] * 2), ('less a quarter turn', [S] * 2), ('a half turn', [U] * 4),
                 ('three quarters', [U] * 6), ('eight eighths, past the wrap', [U] * 8),
                 ('scale 0.05', [UP] * 19), ('scale -1.6e-7', [UP] * 20),
                 ('scale 0.05, a quarter turn', [UP] * 19 + [U] * 2), ('scale 230.5', [CTRL_DOWN] * 459),
                 ('scale 230.5, three quarters', [CTRL_DOWN] * 459 + [U] * 6)]
        self.open()
        self.press(' ')
        self.wait_for(self.in_graphics)
        for method in 'IFM':
            for name, keys in views:
                keys = [key('Key' + method, method.lower()), Y] + keys
                _, picture = native(' ' + ''.join(CODES[k['code']] for k in keys) + ESC)
                self.js("""
                    const keys = arguments[0];
                    window.scriptSent = false;
                    (function next(from) {
                        for (const key of keys.slice(from, from + 10))
                            document.dispatchEvent(new KeyboardEvent('keydown', key));
                        if (from + 10 < keys.length)
                            setTimeout(() => next(from + 10), 50);
                        else
                            window.scriptSent = true;
                    })(0);""", keys)
                self.wait_for(lambda: self.js('return window.scriptSent'))
                same = lambda: numpy.array_equal(self.canvas()[VIEW], picture[VIEW])
                end = time.monotonic() + 60
                while not same() and time.monotonic() < end:
                    time.sleep(0.1)
                self.assertSameView(self.canvas(), picture, method + ', ' + name)
        self.press(Keys.ESCAPE)
        self.wait_for(self.ended)

    def test_own_picture_dropped_or_chosen_and_run_again(self):
        self.open()
        self.drop('samples/camera.bmp')
        self.wait_for(lambda: 'Load image [camera.bmp]' in self.transcript() and
                      'Press any key' in self.console())
        self.press(' ')
        self.wait_for(self.in_graphics)
        self.press('y', 'u', 't')
        _, picture = native(' YUT' + ESC, 'samples/camera.bmp')
        self.assertSameView(self.canvas_settled(), picture, 'camera.bmp, Y U T')
        self.press(Keys.ESCAPE)
        self.wait_for(self.ended)
        # After ESC a button runs it again, on the same picture.
        restart = self.browser.find_element('id', 'restart')
        self.assertTrue(restart.is_displayed())
        restart.click()
        self.wait_for(lambda: 'Press any key' in self.console())
        self.assertIn('Load image [camera.bmp]', self.transcript())
        self.assertFalse(restart.is_displayed())
        # The file chooser, while the program waits at its help screen.
        self.browser.find_element('id', 'file').send_keys(os.path.join(SOURCE_DIR, 'samples/testcard.bmp'))
        self.wait_for(lambda: 'Load image [testcard.bmp]' in self.transcript() and
                      'Press any key' in self.console())

    def renderer_kb(self):
        """The resident memory of this browser's renderers, read from outside."""
        ours = {str(self.browser.service.process.pid)}
        parent, total = {}, 0
        for entry in os.listdir('/proc'):
            try:
                with open('/proc/%s/stat' % entry) as f:
                    parent[entry] = f.read().rsplit(')', 1)[1].split()[1]
            except (OSError, IndexError):
                pass
        for pid in parent:
            try:
                with open('/proc/%s/cmdline' % pid, 'rb') as f:
                    renderer = b'--type=renderer' in f.read()
                with open('/proc/%s/status' % pid) as f:
                    rss = next(int(line.split()[1]) for line in f if line.startswith('VmRSS:'))
            except (OSError, StopIteration):
                continue
            up = pid
            for _ in range(6):
                up = parent.get(up)
                if up in ours:
                    if renderer:
                        total += rss
                    break
        return total

    def test_runs_after_runs_keep_no_memory_and_a_file_cut_short_is_said(self):
        # A 2 KB file whose header asks for a huge picture: each run takes
        # hundreds of MB, which must go when the next run starts.
        self.open()
        data = cut_short_bmp(16000, 16000)

        def run(n):
            self.drop(None, 'huge%d.bmp' % n, data)
            self.wait_for(lambda: 'Load image [huge%d.bmp]' % n in self.transcript() and
                          'Press any key' in self.console())

        def settled_kb():
            for _ in range(2):
                self.js('gc()')
                time.sleep(0.5)
            return self.renderer_kb()

        run(0)
        self.assertIn('quilven: the file huge0.bmp is cut short',
                      self.js("return document.getElementById('notes').textContent"))
        first = settled_kb()
        for n in range(1, 20):
            run(n)
        last = settled_kb()
        self.assertLess(last - first, 200 * 1024, 'renderers: %d kB after one run, %d kB after 20' % (first, last))
        self.assertEqual(self.js("return document.getElementById('notes').textContent").count('cut short'), 1)

    def test_pictures_from_the_picker_are_made_256_colours_as_natively(self):
        # A PNG, a GIF and a JPEG larger than the texture, chosen with the
        # picker: the browser decodes them, the page scales them and gives
        # them their colours with the native program's code. Still at key Y,
        # the PNG and the GIF (decoded alike by the browser and by SDL2_image)
        # give the native palette and view window byte for byte; the JPEG
        # (Chromium's decoder against libjpeg-turbo's) too, or within a level
        # or two where the decoders round otherwise. (The grain makes
        # libimagequant's colour distances tie-break as its SSE code adds them,
        # and the GIF's colours, of equal popularity, come in the order its
        # sort leaves them: both as natively only when the page builds the
        # library so.)
        def grainy(sample):
            photo = Image.open(os.path.join(SOURCE_DIR, 'samples', sample)).convert('RGB')
            grain = numpy.random.default_rng(1).normal(0, 6, (480, 640, 3))
            return Image.fromarray(numpy.clip(numpy.asarray(photo.resize((640, 480), Image.Resampling.BICUBIC)) +
                                              grain, 0, 255).astype(numpy.uint8))
        y, x = numpy.mgrid[0:600, 0:800]
        ramps = Image.fromarray(numpy.stack([x * 255 // 799, y * 255 // 599, (x + y) % 256], axis=2).astype(numpy.uint8))
        pictures = [('photo.png', grainy('camera.bmp'), {}), ('ramps.gif', ramps.quantize(256), {}),
                    ('photo.jpg', grainy('astronaut.bmp'), {'quality': 90})]
        with tempfile.TemporaryDirectory() as folder:
            self.open()
            for name, picture, options in pictures:
                path = os.path.join(folder, name)
                picture.save(path, **options)
                out, native_shot = native(' Y' + ESC, path, indexed=True)
                converted = next(line for line in out.split('\n') if line.startswith('Converted a '))
                self.browser.find_element('id', 'file').send_keys(path)
                self.wait_for(lambda: ('Load image [%s].\n%s\n' % (name, converted)) in self.transcript() and
                              'Press any key' in self.console())
                self.press(' ')
                self.wait_for(self.in_graphics)
                self.press('y')
                self.canvas_settled()
                page = self.saved_screenshot()
                if name.endswith('.jpg'):
                    difference = abs(numpy.array(page.convert('RGB'))[VIEW].astype(int) -
                                     numpy.array(native_shot.convert('RGB'))[VIEW])
                    self.assertLessEqual(difference.mean(), 2)
                else:
                    self.assertEqual(page.getpalette(), native_shot.getpalette(), name)
                    self.assertTrue(numpy.array_equal(numpy.array(page)[VIEW], numpy.array(native_shot)[VIEW]),
                                    '%s: the view windows differ' % name)
                self.assertIn('running on ' + name, self.hint())

    def test_picker_takes_the_types_the_desktop_entry_opens(self):
        with open(os.path.join(SOURCE_DIR, 'packaging/quilven.desktop.in')) as f:
            opened = next(line for line in f if line.startswith('MimeType=')).strip()[len('MimeType='):]
        self.open()
        accepted = self.js("return document.getElementById('file').accept").split(',')
        self.assertEqual({t for t in accepted if '/' in t}, set(opened.strip(';').split(';')))
        self.assertEqual({t for t in accepted if t.startswith('.')},
                         {'.bmp', '.png', '.jpg', '.jpeg', '.gif', '.webp', '.tif', '.tiff'})

    def test_screenshot_button_saves_the_screen_as_indexed_png(self):
        self.open()
        self.press(' ')
        self.wait_for(self.in_graphics)
        self.press('y', 'u')
        shown = self.canvas_settled()
        png = self.saved_screenshot()
        self.assertEqual((png.mode, png.size), ('P', (320, 200)))
        self.assertSameView(shown, numpy.array(png.convert('RGB')), 'screenshot')

    def downloaded(self, folder, name):
        """The file the browser has downloaded into folder as name, once it is there whole."""
        path = os.path.join(folder, name)
        self.wait_for(lambda: os.path.exists(path) and not os.path.exists(path + '.crdownload'))
        with open(path, 'rb') as f:
            return f.read()

    def test_record_button_downloads_the_recording(self):
        # The button records what the canvas shows and, pressed again, the
        # browser downloads the GIF: the still picture after Y, then the one
        # U turns, each as long as it was shown; ESC ends the next one, on
        # the last picture, which the screenshot button saves too.
        still, turned = native(' Y' + ESC)[1], native(' YU' + ESC)[1]
        with tempfile.TemporaryDirectory() as folder:
            self.browser.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': folder})
            self.open()
            record = self.browser.find_element('id', 'record')
            self.assertFalse(record.is_enabled(), 'the start prompt has no picture to record')
            self.press(' ')
            self.wait_for(self.in_graphics)
            self.press('y')
            self.canvas_settled()
            record.click()
            started = time.monotonic()
            self.assertEqual(record.text, 'Stop recording')
            time.sleep(1)
            self.press('u')
            time.sleep(1)
            record.click()
            length = time.monotonic() - started
            self.assertEqual(record.text, 'Record')
            gif = Image.open(io.BytesIO(self.downloaded(folder, 'quilven-0000.gif')))
            self.assertEqual((gif.format, gif.size), ('GIF', (320, 200)))
            shown, seconds = [], 0
            for n in range(gif.n_frames):
                gif.seek(n)
                frame = numpy.array(gif.convert('RGB'))
                seconds += gif.info['duration'] / 1000
                kinds = [k for k, picture in enumerate([still, turned]) if numpy.array_equal(frame[VIEW], picture[VIEW])]
                self.assertEqual(len(kinds), 1, 'frame %d is neither picture' % n)
                shown.append(kinds[0])
            self.assertEqual(shown, sorted(shown), 'the frames run forward')
            self.assertEqual((shown[0], shown[-1]), (0, 1))
            self.assertAlmostEqual(seconds, length, delta=0.02 * length + 0.1)
            self.assertRegex(self.js("return document.getElementById('notes').textContent"),
                             r'quilven: recording \(the button ends it\)\n'
                             r'(quilven: the loop runs unpaced while it records [^\n]*press P[^\n]*\n)?'
                             r'quilven: recording saved as quilven-0000.gif: \d+ frames, [\d.]+ s, [\d.]+ MB\n')
            record.click()
            time.sleep(0.5)
            self.press(Keys.ESCAPE)
            self.wait_for(self.ended)
            self.assertEqual(record.text, 'Record')
            self.assertFalse(record.is_enabled())
            gif = Image.open(io.BytesIO(self.downloaded(folder, 'quilven-0001.gif')))
            gif.seek(gif.n_frames - 1)
            last = numpy.array(self.saved_screenshot().convert('RGB'))
            self.assertTrue(numpy.array_equal(numpy.array(gif.convert('RGB')), last),
                            'the last frame is the screenshot\'s picture')
        self.assertEqual(self.page_errors(), [])

    def test_text_screen_title_and_hint_as_a_user_sees_them(self):
        # On a 1366 x 768 screen: the help screen whole on the canvas in the
        # console font, above the fold; the tab's title as the window's,
        # through Z and P; the hint line through the run; after ESC the
        # closing text on the canvas.
        self.browser.set_window_size(1366, 768)
        try:
            self.open()
            self.assertLessEqual(self.js('return innerHeight'), 768)
            self.wait_for(lambda: self.canvas_text() == text_rows(self.console()))
            bottom = self.js("return document.getElementById('screen').getBoundingClientRect().bottom")
            self.assertLessEqual(bottom, self.js('return innerHeight'), 'the canvas is below the fold')
            self.assertEqual(self.js('return scrollY'), 0)
            self.assertEqual(self.title(), 'quilven (F1: all keys)')
            self.assertIn('running on astronaut.bmp', self.hint())
            self.assertIn('F1: all keys', self.hint())
            self.press(' ')
            self.wait_for(self.in_graphics)
            self.press('z')
            self.wait_for(lambda: re.fullmatch(r'quilven - I fixed point, no filter, [\d ]+ fps, pace off', self.title()))
            self.press('p')
            self.wait_for(lambda: re.fullmatch(
                r'quilven - I fixed point, no filter, [\d ]+ fps, paced to the display; unpaced [\d ]+ fps', self.title()))
            self.press(Keys.ESCAPE)
            self.wait_for(self.ended)
            self.wait_for(lambda: self.canvas_text() == text_rows(self.console()))
            self.assertIn('Thanks for trying it.', self.console())
            self.assertEqual(self.title(), 'quilven')
            self.assertIn('has ended on astronaut.bmp', self.hint())
        finally:
            self.browser.set_window_size(1400, 1000)

    def test_hint_names_the_users_own_file_when_it_fails(self):
        self.open()
        self.drop(None, 'my picture.bmp', b'BM not a picture')
        self.wait_for(lambda: 'Load image [my_picture.bmp]' in self.transcript() and self.ended())
        self.assertIn('could not run on my picture.bmp', self.hint())
        self.assertNotIn('/home/', self.hint() + self.transcript())
        # A BMP of 24 bits: the note on it says what opens, and sends the
        # user to the page's own help, which has the section it names.
        deep = bytearray(b'BM' + bytes(52))
        deep[10] = 54
        deep[14] = 40
        deep[18] = deep[22] = 1
        deep[26] = 1
        deep[28] = 24
        self.drop(None, 'photo24.bmp', bytes(deep))
        self.wait_for(lambda: 'Load image [photo24.bmp]' in self.transcript() and self.ended())
        self.assertIn('photo24.bmp has 24 bits per pixel; quilven opens it saved as a PNG, JPEG, GIF, WebP or TIFF, '
                      'and the section "Pictures" of the page\'s help says how to make an 8-bit BMP of it',
                      self.notes())
        self.assertEqual(self.js("return document.querySelector('#help #pictures').textContent"), 'Pictures')
        self.wait_for(lambda: self.canvas_text() == text_rows(self.console()))

    # Page-side probes for the moments a run starts and ends, for a case
    # written in JavaScript and run as one script: drop(name) drops one of
    # the files under its name; key(code, key) presses a key; atStart(name,
    # f) runs f as the page creates the module for that file, before it has
    # loaded (nothing of the program is there yet), and atEnd(name, f) as
    # its run ends; started(name) waits for that module; hold() keeps the
    # program's code from arriving (a slow network), so that every module
    # made meanwhile is still loading, until release().
    PROBES = """
        const files = {};
        for (const [name, data] of Object.entries(arguments[0]))
            files[name] = [Uint8Array.from(atob(data), (c) => c.charCodeAt(0))];
        files['large.bmp'] = [files['a.bmp'][0], new Uint8Array(64 << 20)];  // read more slowly
        const starts = {}, ends = {}, made = new Set(), waiters = [];
        const create = createQuilven;
        createQuilven = (module) => {
            const result = create(module);
            const name = module.arguments[0];
            const ended = module.ended;
            module.ended = (status) => { (ends[name] || (() => {}))(); ended(status); };
            made.add(name);
            (starts[name] || (() => {}))();
            waiters.splice(0).forEach((check) => check());
            return result;
        };
        const fetchNow = fetch;
        let holding = false;
        const held = [];
        window.fetch = (url, options) => !holding || !String(url).endsWith('.wasm') ? fetchNow(url, options) :
            new Promise((go) => held.push(go)).then(() => fetchNow(url, options));
        window.probes = {
            drop: (name) => {
                const dropped = new DataTransfer();
                dropped.items.add(new File(files[name], name, {type: 'image/bmp'}));
                document.dispatchEvent(new DragEvent('drop', {dataTransfer: dropped, bubbles: true}));
            },
            key: (code, key) => document.dispatchEvent(new KeyboardEvent('keydown', {code, key, bubbles: true})),
            atStart: (name, f) => { starts[name] = f; },
            atEnd: (name, f) => { ends[name] = f; },
            started: (name) => new Promise(function check(done) {
                made.has(name) ? done() : waiters.push(() => check(done)); }),
            hold: () => { holding = true; },
            release: () => { holding = false; held.splice(0).forEach((go) => go()); },
        };"""

    def test_drops_as_the_program_starts_and_ends_leave_the_last_one_running(self):
        # Each case ends with a drop of last.bmp, and Space pressed as its
        # module is made, before it has loaded: the program takes the key
        # once it is up and runs on last.bmp alone, whatever was dropped
        # before it and whenever; ESC then ends it. No run before it leaves
        # a line in its text, and the page logs no error.
        with open(os.path.join(SOURCE_DIR, 'samples/camera.bmp'), 'rb') as f:
            camera = f.read()
        files = {name: base64.b64encode(data).decode() for name, data in
                 [('a.bmp', camera), ('b.bmp', camera), ('last.bmp', camera), ('bad.bmp', b'BM not a picture')]}
        cases = [
            # (what, a file running in graphics before the case, the case)
            ('keys as the module starts', None, "drop('last.bmp')"),
            ('quick drops in a row, a large file first and a bad one among them', None,
             "for (const name of ['large.bmp', 'a.bmp', 'bad.bmp', 'b.bmp', 'last.bmp']) drop(name)"),
            ('drops while each module before is still loading', None,
             "hold(); for (const name of ['a.bmp', 'bad.bmp', 'last.bmp']) { drop(name); await started(name); } "
             "release()"),
            ('a drop right after ESC', 'a.bmp', "key('Escape', 'Escape'); drop('last.bmp')"),
            ('a drop as the run ends after ESC', 'a.bmp',
             "atEnd('a.bmp', () => drop('last.bmp')); key('Escape', 'Escape')"),
            ("a drop as a bad file's run ends", None, "atEnd('bad.bmp', () => drop('last.bmp')); drop('bad.bmp')"),
        ]
        for what, running, case in cases:
            with self.subTest(what):
                self.open()
                self.js(self.PROBES, files)
                self.page_errors()
                if running:
                    self.js("probes.drop(arguments[0])", running)
                    self.wait_for(lambda: 'Load image [%s]' % running in self.transcript() and
                                  'Press any key' in self.console())
                    self.press(' ')
                    self.wait_for(self.in_graphics)
                self.browser.execute_async_script("""
                    const done = arguments[0];
                    const {drop, key, atStart, atEnd, started, hold, release} = probes;
                    atStart('last.bmp', () => key('Space', ' '));
                    (async () => { %s; await started('last.bmp'); })().then(done);""" % case)
                errors = []
                self.wait_for(lambda: errors.extend(self.page_errors()) or errors or self.in_graphics())
                self.assertEqual(errors, [])
                loads = [line for line in self.transcript().split('\n') if line.startswith('Load image')]
                self.assertEqual(loads, ['Load image [last.bmp].'])
                self.assertIn('running on last.bmp', self.hint())
                self.press(Keys.ESCAPE)
                self.wait_for(self.ended)
                self.assertIn('Thanks for trying it.', self.console())
                self.assertIn('has ended on last.bmp', self.hint())
                self.assertEqual(self.page_errors(), [])

    def test_screen_is_four_by_three_in_whole_pixels(self):
        # The help screen's rows of text, smoothed, then mode 13h in sharp
        # pixels: in the page, then fullscreen by the button, then back by
        # Alt+Enter.
        self.open()
        shape = """
            const screen = document.getElementById('screen');
            const box = screen.getBoundingClientRect();
            return [screen.width, screen.height, box.width, box.height, getComputedStyle(screen).imageRendering,
                    document.fullscreenElement !== null];"""

        def check(fullscreen, size, smoothing):
            width, height, shown_width, shown_height, rendering, full = self.js(shape)
            self.assertEqual((width, height, rendering, full), size + (smoothing, fullscreen))
            self.assertEqual(shown_width * 3, shown_height * 4)
            self.assertEqual(shown_width % 320, 0)

        check(False, (640, 16 * len(text_rows(self.console()))), 'auto')
        self.press(' ')
        self.wait_for(self.in_graphics)
        time.sleep(0.2)  # the canvas takes the picture at its next animation frame
        check(False, (320, 200), 'pixelated')
        self.browser.find_element('id', 'fullscreen').click()
        self.wait_for(lambda: self.js('return document.fullscreenElement !== null'))
        time.sleep(0.2)  # the page fits the screen on the change's event, which follows
        check(True, (320, 200), 'pixelated')
        ActionChains(self.browser).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        self.wait_for(lambda: self.js('return document.fullscreenElement === null'))
        time.sleep(0.2)
        check(False, (320, 200), 'pixelated')

    def help_key_lines(self):
        """The key lines of the native program's --help: the program's keys, then the displays'."""
        out = subprocess.run([NATIVE, '--help'], capture_output=True, text=True, check=True).stdout
        lines, keys = [], False
        for line in out.split('\n'):
            keys = line in ('Keys:', 'Keys of the displays:') or (keys and line.startswith(' '))
            if keys and line.startswith(' '):
                lines.append(line)
        self.assertEqual(len(lines), 20, out)
        return lines

    def screenshot_text(self):
        """The text the canvas shows in a screenshot of the browser's window, cell by cell at the
        middle of each of its pixels (the canvas is smoothed to its size, so a pixel there takes up to
        a third from a neighbour), against the console font's glyphs; a cell that shows a glyph dark
        on light is that glyph too, and marked ('m')."""
        width, height, box, ratio = self.js("""
            const screen = document.getElementById('screen');
            const r = screen.getBoundingClientRect();
            return [screen.width, screen.height, [r.x, r.y, r.width, r.height], devicePixelRatio];""")
        if width != 640:
            return [], []
        shot = numpy.array(Image.open(io.BytesIO(self.browser.get_screenshot_as_png())).convert('RGB'))
        x0, y0, w, h = (v * ratio for v in box)
        glyphs = font_glyphs()
        rows, marks = [], []
        for row in range(height // 16):
            line, marked = '', ''
            for col in range(80):
                glyph = bytearray(16)
                for y in range(16):
                    for x in range(8):
                        sx = int(x0 + (col * 8 + x + 0.5) * w / width)
                        sy = int(y0 + (row * 16 + y + 0.5) * h / height)
                        if all(shot[sy, sx] > 0x62):  # light grey ink, even where smoothed toward dark
                            glyph[y] |= 0x80 >> x
                inverse = bytes(~b & 0xFF for b in glyph)
                if bytes(glyph) in glyphs:
                    line, marked = line + glyphs[bytes(glyph)], marked + ' '
                elif inverse in glyphs and glyphs[inverse] != ' ':
                    line, marked = line + glyphs[inverse], marked + 'm'
                else:
                    line, marked = line + '?', marked + ' '
            rows.append(line)
            marks.append(marked)
        return rows, marks

    def card_shown(self, heading, now):
        """Waits for the key card on the canvas, as a screenshot shows it: its heading, every key as
        --help lists it, and (with now) what is in force in words; its rows and their marks."""
        want = [heading] + self.help_key_lines() + ([''] + now if now else [])
        want = [row.ljust(80) for row in want]
        seen = []

        def shown():
            rows, marks = self.screenshot_text()
            top = next((i for i, row in enumerate(rows) if row.startswith(' quilven: all keys')), None)
            seen[:] = [] if top is None else [rows[top:top + len(want)], marks[top:top + len(want)]]
            return seen and seen[0] == want
        self.wait_for(shown)
        return seen[1]

    def test_f1_shows_the_key_card_and_the_screenshot_stays_the_programs(self):
        # F1 is the page's, never the browser's help: its event is cancelled,
        # during the run and after it, and it reaches the program as no key (the title's method, filter and
        # pace stay). Over the help screen, then over the picture with the keys
        # in force marked; the saved screenshot is the picture alone; F1 again
        # gives the picture back.
        cancelled_f1 = """
            return document.dispatchEvent(new KeyboardEvent('keydown', {code: 'F1', key: 'F1', cancelable: true}));"""
        self.open()
        self.assertFalse(self.js(cancelled_f1))
        self.card_shown(' quilven: all keys', [])
        self.press(Keys.F1)
        self.wait_for(lambda: self.canvas_text() == text_rows(self.console()))
        self.press(' ')
        self.wait_for(self.in_graphics)
        self.press('y')
        self.wait_for(lambda: re.fullmatch(r'quilven - I fixed point, no filter, [\d ]+ fps, pace off', self.title()))
        self.press(Keys.F1)
        marks = self.card_shown(' quilven: all keys (marked: in force now)',
                                [' Now: I fixed point, grayscale, no filter, pace off, scale 1.00, no spin'])
        keys = self.help_key_lines()
        marked = {keys[i][1:13].strip(): ''.join(c for c, m in zip(keys[i], marks[i + 1]) if m == 'm')
                  for i in range(len(keys))}
        self.assertEqual({k: v for k, v in marked.items() if v}, {'I, F, M': 'I', 'G, C': 'G', 'N': 'N'})
        time.sleep(1.2)  # a second's title with the card on
        self.assertRegex(self.title(), r'^quilven - I fixed point, no filter, [\d ]+ fps, pace off$')
        _, picture = native(' Y' + ESC)
        self.assertSameView(numpy.array(self.saved_screenshot().convert('RGB')), picture, 'saved with the card on')
        self.press(Keys.F1)
        self.wait_for(lambda: self.js('return document.getElementById("screen").width') == 320)
        self.assertSameView(self.canvas_settled(), picture, 'F1 again')
        self.press(Keys.ESCAPE)
        self.wait_for(self.ended)
        self.assertFalse(self.js(cancelled_f1), 'the run has ended: F1 is still not the browser\'s')

    def test_e_tints_and_counts_the_pixels_off_the_exact_texel(self):
        # Y, U (an eighth of a turn at scale 1, still whatever the frames
        # between the keys) and F, then E: the title's count is the one the
        # exact arithmetic gives, and the canvas is the native picture
        # tinted on exactly the pixels it gives; the saved screenshot is the
        # picture alone; E again takes both away.
        self.open()
        self.press(' ')
        self.wait_for(self.in_graphics)
        for key in 'yufe':
            self.press(key)
        (count, marks), (_, picture) = precision_expected('F', 'YU'), native(' YUF' + ESC)
        self.assertGreater(count[0], 0)
        self.wait_for(lambda: re.match(r'quilven - F floating point, no filter, [\d ]+ fps, pace off, precision view on; ',
                                       self.title()) and count_in_title(self.title()))
        self.assertEqual(count_in_title(self.title()), count, self.title())
        want = picture.copy()
        want[VIEW] = tinted(picture[VIEW], marks)
        self.wait_for(lambda: numpy.array_equal(self.canvas()[VIEW], want[VIEW]))
        self.assertSameView(numpy.array(self.saved_screenshot().convert('RGB')), picture, 'saved with the view on')
        self.press('e')
        self.wait_for(lambda: 'precision' not in self.title() and self.title().startswith('quilven - F floating'))
        self.assertIsNone(count_in_title(self.title()))
        self.wait_for(lambda: numpy.array_equal(self.canvas()[VIEW], picture[VIEW]))
        self.press(Keys.ESCAPE)
        self.wait_for(self.ended)

    def tap(self, key):
        """Taps the key's button under the canvas, as a finger does: a touch at its middle."""
        x, y = self.js("""
            const r = document.querySelector('#touch-keys button[data-key="' + arguments[0] + '"]')
                .getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2];""", key)
        point = {'x': x, 'y': y}
        self.browser.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [point]})
        self.browser.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def test_touch_buttons_press_the_keys(self):
        # On a phone (390 CSS pixels wide, touch): the key card is buttons
        # under a canvas as wide as the page; a tap starts the run, Z sets the
        # closing text's conditions, P paces to the display, F floats, ESC
        # ends it with the closing text and this run's figure at Z.
        self.browser.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                     {'width': 390, 'height': 844, 'deviceScaleFactor': 2, 'mobile': True})
        self.browser.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        try:
            self.open()
            self.wait_for(lambda: self.js("return document.querySelectorAll('#touch-keys button').length") > 0)
            self.assertTrue(self.js("return matchMedia('(pointer: coarse)').matches"))
            buttons = self.js("return [...document.querySelectorAll('#touch-keys button')].map((b) => b.textContent)")
            for key in ['ESC', 'I', 'F', 'M', 'Z', 'P', 'E', 'Left', 'Right', 'Up', 'Down', 'Ctrl', 'F1']:
                self.assertIn(key, buttons)
            width, canvas_width, canvas_top, keys_top = self.js("""
                return [document.documentElement.clientWidth,
                        document.getElementById('screen').getBoundingClientRect().width,
                        document.getElementById('screen').getBoundingClientRect().bottom,
                        document.getElementById('touch-keys').getBoundingClientRect().top];""")
            self.assertEqual(canvas_width, width)
            self.assertLessEqual(canvas_top, keys_top, 'the buttons are under the canvas')
            self.tap('I')  # any key starts
            self.wait_for(self.in_graphics)
            self.tap('Z')
            titles = []
            self.wait_for(lambda: titles.append(self.title()) or
                          len({t for t in titles if re.fullmatch(r'quilven - I fixed point, no filter, [\d ]+ fps, '
                                                                 r'pace off', t)}) >= 3)
            self.tap('P')
            self.wait_for(lambda: 'paced to the display' in self.title())
            self.tap('F')
            self.wait_for(lambda: re.fullmatch(r'quilven - F floating point, no filter, [\d ]+ fps, paced to the '
                                               r'display; unpaced [\d ]+ fps', self.title()))
            self.assertEqual(self.js("""
                return [...document.querySelectorAll('#touch-keys button.in-force')].map((b) => b.textContent)"""),
                ['F', 'G', 'N'])
            self.tap('ESC')
            self.wait_for(self.ended)
            self.assertIn('has ended on astronaut.bmp', self.hint())
            closing = self.console()
            self.assertIn('Thanks for trying it.', closing)
            self.assertRegex(closing, r'This machine, this run[^\n]*\n[^\n]*\n  I  +[\d ]+ fps ')
        finally:
            self.browser.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
            self.browser.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
