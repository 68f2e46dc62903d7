"""Pictures that are no BMPs as a user meets them: the built program opens a
PNG, JPEG, GIF, WebP or TIFF made here with Pillow, and its console line, its
status and its screenshot at key Y (the texture's middle 200 x 200, unturned,
in the DAC's colours) are held against an independent conversion of the same
picture by Pillow; hostile files get their one line and status 2.

Usage: pictures_test.py QUILVEN_BINARY [CLASS ...]
"""
import io
import os
import re
import resource
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import numpy
from PIL import Image, ImageOps

BINARY = os.path.abspath(sys.argv[1])
STILL = ' Y\x1b'  # out of the help screen, a still picture at scale 1, ESC
# At key Y the view window's pixel (x, y) shows texel (x + 28, y + 28).
VIEW = numpy.s_[:, 60:260]
BORDER = 28
LOAD_LINES = 'Load image [%s].\n%s\n'


def dac(colour):
    """An 8-bit component as the screen shows it: cut to the DAC's 6 bits, scaled back up as the
    screenshot's palette has it."""
    six = numpy.asarray(colour, dtype=numpy.int32) >> 2
    return six << 2 | six >> 4


def fit(size):
    """How one side maps onto the 256 texels: (pixels copied, pixels dropped before, empty texels before)."""
    copy = min(size, 256)
    return copy, (size - 256) // 2 if size > 256 else 0, (256 - copy) // 2


def texture_of(picture):
    """The 256 x 256 texture (RGB, black where nothing is) an RGB picture of any size fills, cut
    around its centre or centred."""
    pixels = numpy.asarray(picture.convert('RGB'), dtype=numpy.int32)
    texture = numpy.zeros((256, 256, 3), dtype=numpy.int32)
    (cols, left_cut, left), (rows, top_cut, top) = fit(picture.width), fit(picture.height)
    texture[top:top + rows, left:left + cols] = pixels[top_cut:top_cut + rows, left_cut:left_cut + cols]
    return texture


def shown(texture):
    """What the view window shows of a texture at key Y."""
    return texture[BORDER:BORDER + 200, BORDER:BORDER + 200]


def scaled(picture):
    """The picture as quilven scales it (its shorter side to 256, never up), by Pillow's own
    bicubic filter: an independent resampler of the same size."""
    shorter = min(picture.size)
    if shorter <= 256:
        return picture
    size = tuple((side * 256 + shorter // 2) // shorter for side in picture.size)
    return picture.resize(size, Image.Resampling.BICUBIC)


def run(path, keys=STILL, env=None, address_space=None):
    """Runs quilven headless on the file: its status, standard output and error, and the
    screenshot of its last picture (an indexed PNG) as RGB, or None."""
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, 'shot.png')
        environment = dict(os.environ, QUILVEN_VIDEO='none', QUILVEN_SCREENSHOT=shot, **(env or {}))

        def limit():
            if address_space:
                resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
        done = subprocess.run([BINARY, path], input=keys.encode('latin-1'), capture_output=True, env=environment,
                              preexec_fn=limit, timeout=120)
        picture = None
        if os.path.exists(shot):
            with Image.open(shot) as image:
                picture = numpy.asarray(image.convert('RGB'), dtype=numpy.int32)
        return done.returncode, done.stdout.decode('latin-1'), done.stderr.decode('latin-1'), picture


def load_lines(out):
    """The line that names the file and the one after it."""
    lines = out.split('\n')
    at = next(i for i, line in enumerate(lines) if line.startswith('Load image ['))
    return '\n'.join(lines[at:at + 2]) + '\n'


class Folder(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def path(self, name):
        return os.path.join(self.folder.name, name)

    def write(self, name, data):
        with open(self.path(name), 'wb') as f:
            f.write(data)
        return self.path(name)

    def save(self, picture, name, **options):
        picture.save(self.path(name), **options)
        return self.path(name)


# Eight colours in bands, none of them black: a picture of few colours, whose
# palette libimagequant keeps exactly.
BANDS = [(230, 25, 75), (60, 180, 75), (255, 225, 25), (0, 130, 200), (245, 130, 48), (145, 30, 180),
         (70, 240, 240), (250, 190, 212)]


def banded(width, height):
    y, x = numpy.mgrid[0:height, 0:width]
    index = (x // 19 + 3 * (y // 23)) % len(BANDS)
    return Image.fromarray(numpy.asarray(BANDS, dtype=numpy.uint8)[index])


def smooth(width, height):
    """A picture of smooth gradients, on which resamplers agree."""
    y, x = numpy.mgrid[0:height, 0:width].astype(numpy.float64)
    red = 255 * x / (width - 1)
    green = 255 * y / (height - 1)
    blue = 128 + 100 * numpy.sin(x / width * 3.1) * numpy.cos(y / height * 2.3)
    return Image.fromarray(numpy.stack([red, green, blue], axis=2).round().astype(numpy.uint8))


class Formats(Folder):
    def test_few_colours_open_exactly_in_each_lossless_format(self):
        # 150 x 90 fits the view whole: every pixel is shown, centred on
        # black, in its own colour to the DAC's 6 bits; the palette is the
        # picture's eight colours and black (colour 0).
        picture = banded(150, 90)
        expected = dac(shown(texture_of(picture)))
        for name, fmt, options, said in [('bands.png', 'PNG', {}, 'PNG'), ('bands.gif', 'GIF', {}, 'GIF'),
                                         ('bands.webp', 'WEBP', {'lossless': True}, 'WebP'),
                                         ('bands.tif', 'TIFF', {}, 'TIFF'),
                                         ('bands.tiff', 'TIFF', {'compression': 'tiff_lzw'}, 'TIFF')]:
            with self.subTest(name):
                path = self.save(picture, name, format=fmt, **options)
                status, out, err, screen = run(path)
                self.assertEqual(status, 1, err)
                self.assertEqual(load_lines(out), LOAD_LINES % (path, 'Converted a %s of 150 x 90 to 9 colours at '
                                                                       '150 x 90.' % said))
                self.assertEqual(err, '')
                numpy.testing.assert_array_equal(screen[VIEW], expected)
                strip = {tuple(c) for c in screen[16:80, 0:32].reshape(-1, 3)}  # the palette's strip
                self.assertEqual(strip, {tuple(dac(c)) for c in BANDS} | {(0, 0, 0)})

    def test_larger_pictures_are_scaled_to_256_and_cut_around_their_centre(self):
        # Landscape and portrait, lossless and JPEG (a CMYK one too, as print
        # work saves them): each texel within 24 of Pillow's own bicubic
        # scaling of Pillow's own decoding (256 colours of smooth gradients,
        # and the DAC's 6 bits, cost up to about 16), and within 4 on average.
        for name, size, mode, options, said, scaled_size in [
                ('wide.png', (600, 400), 'RGB', {}, 'PNG', '384 x 256'),
                ('tall.webp', (400, 600), 'RGB', {'lossless': True}, 'WebP', '256 x 384'),
                ('photo.jpg', (1200, 900), 'RGB', {'quality': 95}, 'JPEG', '341 x 256'),
                ('print.jpg', (600, 400), 'CMYK', {'quality': 95}, 'JPEG', '384 x 256')]:
            with self.subTest(name):
                path = self.save(smooth(*size).convert(mode), name, **options)
                with Image.open(path) as decoded:
                    expected = dac(shown(texture_of(scaled(decoded.convert('RGB')))))
                status, out, err, screen = run(path)
                self.assertEqual(status, 1, err)
                self.assertEqual(load_lines(out), LOAD_LINES % (path, 'Converted a %s of %d x %d to 256 colours at '
                                                                       '%s.' % (said, *size, scaled_size)))
                difference = abs(screen[VIEW] - expected)
                self.assertLessEqual(difference.max(), 24)
                self.assertLessEqual(difference.mean(), 4)

    def test_transparency_shows_over_black(self):
        picture = Image.new('RGBA', (120, 60), (200, 100, 50, 255))
        picture.paste((200, 100, 50, 128), (40, 0, 80, 60))
        picture.paste((0, 255, 0, 0), (80, 0, 120, 60))
        path = self.save(picture, 'alpha.png')
        status, out, err, screen = run(path)
        self.assertEqual(status, 1, err)
        over_black = Image.new('RGB', (120, 60))
        over_black.paste((200, 100, 50), (0, 0, 40, 60))
        over_black.paste((100, 50, 25), (40, 0, 80, 60))
        numpy.testing.assert_array_equal(screen[VIEW], dac(shown(texture_of(over_black))))

    def test_an_animated_gif_opens_its_first_frame(self):
        frames = [Image.new('RGB', (40, 30), colour) for colour in [(255, 0, 0), (0, 0, 255), (0, 255, 0)]]
        path = self.path('moving.gif')
        frames[0].save(path, save_all=True, append_images=frames[1:], duration=100, loop=0)
        status, out, err, screen = run(path)
        self.assertEqual(status, 1, err)
        self.assertIn('Converted a GIF of 40 x 30 to 2 colours at 40 x 30.\n', out)
        numpy.testing.assert_array_equal(screen[VIEW], dac(shown(texture_of(frames[0]))))

    def test_a_gifs_first_frame_is_shown_where_it_lies_on_its_screen(self):
        # A frame of 60 x 40 at (30, 20) on a screen of 120 x 90, and one at
        # (10, 10) on a screen of 50 x 30 that it reaches past: shown on the
        # screen, made larger to hold the frame, as browsers and Pillow show
        # them, what the frame leaves uncovered transparent, as browsers
        # leave it (Pillow gives it the background colour), so black.
        frame = banded(60, 40).quantize(8)
        for screen, at, size in [((120, 90), (30, 20), (120, 90)), ((50, 30), (10, 10), (70, 50))]:
            with self.subTest(screen=screen, at=at):
                path = self.write('placed.gif', placed_gif(frame, screen, at))
                with Image.open(path) as decoded:
                    self.assertEqual(decoded.size, size)
                    covered = Image.new('RGB', size)
                    box = (*at, at[0] + frame.width, at[1] + frame.height)
                    covered.paste(decoded.convert('RGB').crop(box), box)
                    expected = dac(shown(texture_of(covered)))
                status, out, err, screen_shot = run(path)
                self.assertEqual(status, 1, err)
                self.assertIn('Converted a GIF of %d x %d to ' % size, out)
                numpy.testing.assert_array_equal(screen_shot[VIEW], expected)

    def test_a_jpeg_is_turned_as_its_orientation_says(self):
        # Four flat quadrants, so that every orientation looks different;
        # Pillow's exif_transpose is the expectation. Pixels near the
        # quadrants' edges (where JPEG rings) are not held to it.
        quadrants = Image.new('RGB', (120, 80), (220, 40, 40))
        quadrants.paste((40, 200, 40), (60, 0, 120, 40))
        quadrants.paste((40, 40, 220), (0, 40, 60, 80))
        quadrants.paste((230, 230, 230), (60, 40, 120, 80))
        edges = Image.new('L', (120, 80), 0)
        edges.paste(255, (56, 0, 64, 80))
        edges.paste(255, (0, 36, 120, 44))
        for orientation in range(1, 9):
            with self.subTest(orientation=orientation):
                exif = Image.Exif()
                exif[0x0112] = orientation
                path = self.save(quadrants, 'turned%d.jpg' % orientation, quality=95, exif=exif.tobytes())
                with Image.open(path) as decoded:
                    upright = ImageOps.exif_transpose(decoded.convert('RGB'))
                    self.assertEqual(upright.size, (80, 120) if orientation >= 5 else (120, 80))
                near_edges = shown(texture_of(_turned(edges, orientation)))[..., 0] > 0
                status, out, err, screen = run(path)
                self.assertEqual(status, 1, err)
                self.assertIn('Converted a JPEG of %d x %d to ' % upright.size, out)
                difference = abs(screen[VIEW] - dac(shown(texture_of(upright))))
                self.assertLessEqual(difference[~near_edges].max(), 12)

    def test_dithering_is_a_setting(self):
        # Dithered, the colours of a smooth picture come out right on
        # average over small blocks; undithered, each pixel is its nearest
        # colour and flat areas stay flat.
        path = self.save(smooth(200, 150), 'smooth.png')
        expected = dac(shown(texture_of(smooth(200, 150)))).astype(numpy.float64)

        def block_error(screen):
            blocks = (screen[VIEW] - expected)[:200 // 4 * 4].reshape(50, 4, 50, 4, 3).mean(axis=(1, 3))
            return abs(blocks).mean()

        runs = {}
        for setting in ['off', 'on']:
            status, out, err, screen = run(path, env={'QUILVEN_DITHER': setting})
            self.assertEqual(status, 1, err)
            runs[setting] = (out, screen)
        self.assertIn('Converted a PNG of 200 x 150 to 256 colours at 200 x 150.\n', runs['off'][0])
        self.assertIn('Converted a PNG of 200 x 150 to 256 colours at 200 x 150, dithered.\n', runs['on'][0])
        self.assertFalse(numpy.array_equal(runs['off'][1], runs['on'][1]))
        self.assertLess(block_error(runs['on'][1]), block_error(runs['off'][1]))
        # The default is off.
        self.assertEqual(load_lines(run(path)[1]), load_lines(runs['off'][0]))

    def test_a_24_bit_bmp_keeps_its_message(self):
        path = self.save(banded(32, 32), 'photo24.bmp')
        status, out, err, screen = run(path)
        self.assertEqual(status, 2)
        self.assertEqual(load_lines(out), LOAD_LINES % (path, 'The bitmap must be 8-bit (256 color).'))
        self.assertIn('%s has 24 bits per pixel' % path, err)


def placed_gif(frame, screen, at):
    """A GIF of one frame (a P picture, its palette the GIF's global one) at the place given on a
    screen of the size given: Pillow's GIF of the frame, its screen and frame descriptors
    rewritten."""
    out = io.BytesIO()
    frame.save(out, 'GIF')
    data = out.getvalue()
    table_end = 13 + (3 << ((data[10] & 7) + 1) if data[10] & 0x80 else 0)
    descriptor = data.index(b',', table_end)
    return (data[:6] + struct.pack('<HH', *screen) + data[10:descriptor] + b',' + struct.pack('<HH', *at) +
            data[descriptor + 5:])


def _turned(picture, orientation):
    """The picture as EXIF orientation turns it (Pillow's transpositions by number)."""
    method = {2: Image.Transpose.FLIP_LEFT_RIGHT, 3: Image.Transpose.ROTATE_180, 4: Image.Transpose.FLIP_TOP_BOTTOM,
              5: Image.Transpose.TRANSPOSE, 6: Image.Transpose.ROTATE_270, 7: Image.Transpose.TRANSVERSE,
              8: Image.Transpose.ROTATE_90}.get(orientation)
    return picture.transpose(method).convert('RGB') if method is not None else picture.convert('RGB')


# ---- hostile files ---------------------------------------------------------


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def png(width, height, pixels=b'', colour_type=0):
    header = struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', pixels) +
            png_chunk(b'IEND', b''))


def zeros_deflated(total):
    """A zlib stream that inflates to total zero bytes, made at once: after a first block has
    filled the window with zeros, a block of a mebibyte of zeros, which refers only to zeros
    before it, is repeated; the checksum is the one of total zeros."""
    step = 1 << 20
    first = zlib.compressobj(9)
    head = first.compress(bytes(step)) + first.flush(zlib.Z_SYNC_FLUSH)
    block = first.compress(bytes(step)) + first.flush(zlib.Z_SYNC_FLUSH)
    repeats = total // step - 1
    last = zlib.compressobj(9)
    last.compress(bytes(step))
    last.flush(zlib.Z_SYNC_FLUSH)
    end = last.compress(bytes(total - step * (repeats + 1))) + last.flush()
    return head + block * repeats + end[:-4] + struct.pack('>I', (total % 65521) << 16 | 1)


def jpeg_frame(marker, width, height, components=3):
    """A JPEG's start and frame header, and its end: no scan."""
    frame = struct.pack('>BHHB', 8, height, width, components) + bytes(3 * components)
    return b'\xff\xd8\xff' + bytes([marker]) + struct.pack('>H', 2 + len(frame)) + frame + b'\xff\xd9'


def gif(width, height, frame_width, frame_height):
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0, 0, 0) + b',' +
            struct.pack('<HHHHB', 0, 0, frame_width, frame_height, 0) + b'\x08\x01\x00\x00;')


def webp_extended(width, height):
    chunk = b'VP8X' + struct.pack('<I', 10) + bytes(4) + (width - 1).to_bytes(3, 'little') + \
        (height - 1).to_bytes(3, 'little')
    return b'RIFF' + struct.pack('<I', 4 + len(chunk)) + b'WEBP' + chunk


def tiff(width, height, *more):
    """A TIFF's header and first directory: its width and height (LONGs), and more entries (tag,
    type, count, value) after them; the directory's end, then values that lie out of it."""
    entries = [(256, 4, 1, width), (257, 4, 1, height), *more]
    return (b'II*\x00' + struct.pack('<IH', 8, len(entries)) +
            b''.join(struct.pack('<HHII', *entry) for entry in entries) + struct.pack('<I', 0))


def encoded(picture, fmt, **options):
    out = io.BytesIO()
    picture.save(out, fmt, **options)
    return out.getvalue()


def cut(data, keep):
    return data[:keep]


def hostile_files():
    """(name, bytes, the console line after "Load image [...].") for files that must not open:
    the line names the file as {path}; a pattern, where it has one, matches the whole line."""
    photo = smooth(64, 48)
    as_png, as_jpeg = encoded(photo, 'PNG'), encoded(photo, 'JPEG')
    as_gif, as_webp, as_tiff = encoded(photo, 'GIF'), encoded(photo, 'WEBP'), encoded(photo, 'TIFF')
    damaged = bytearray(as_png)
    damaged[as_png.index(b'IDAT') + 6] ^= 0xFF
    ends = 'cannot be decoded: the file ends before the picture does.'
    large = 'is too large to open: %d x %d is %d megapixels, more than 100.'
    return [
        # Cut short, or damaged: the decoder's reason.
        ('cut.png', cut(as_png, len(as_png) - 30), 'The PNG {path} ' + ends),
        ('cut.jpg', cut(as_jpeg, len(as_jpeg) // 2), 'The JPEG {path} ' + ends),
        ('cut.gif', cut(as_gif, len(as_gif) * 2 // 3), 'The GIF {path} ' + ends),
        # SDL2_image reads a WebP whole, as long as the file is, and libwebp finds it short.
        ('cut.webp', cut(as_webp, len(as_webp) // 2), 'The WebP {path} cannot be decoded: Failed to decode WEBP.'),
        # libtiff's own words (with how many bytes of the strip it got).
        ('cut.tif', cut(as_tiff, len(as_tiff) // 2), re.compile(r'The TIFF \{path\} cannot be decoded: '
                                                                r'TIFFFillStrip: Read error at scanline \d+; got '
                                                                r'\d+ bytes, expected \d+\.')),
        ('header.png', as_png[:20], 'The PNG {path} cannot be decoded: its header ends or breaks off before the '
         "picture's size."),
        ('damaged.png', bytes(damaged), 'The PNG {path} cannot be decoded: Error reading the PNG file.'),
        # A WebP (as its first bytes say) that holds an SVG picture: read as a WebP, by libwebp alone,
        # not by whichever of SDL2_image's readers thinks it is theirs (its SVG reader, here).
        ('svg.webp', b'RIFF<svg' + as_webp[8:] + b'<svg xmlns="http://www.w3.org/2000/svg" width="100" '
         b'height="80"><rect width="100" height="80" fill="blue"/></svg>',
         'The WebP {path} cannot be decoded: Failed to decode WEBP.'),
        # A bomb: 2 MB that inflate to 1.2 GB.
        ('bomb.png', png(40000, 30000, zeros_deflated(40001 * 30000)), 'The PNG {path} ' + large % (40000, 30000,
                                                                                                    1200)),
        # Headers that ask for more than 100 megapixels, or 1 GB to decode.
        ('huge.png', png(50000, 50000, zlib.compress(bytes(1000))), 'The PNG {path} ' + large % (50000, 50000,
                                                                                                   2500)),
        ('huge.jpg', jpeg_frame(0xC0, 65000, 65000), 'The JPEG {path} ' + large % (65000, 65000, 4225)),
        ('huge.gif', gif(65535, 65535, 65535, 65535), 'The GIF {path} ' + large % (65535, 65535, 4295)),
        ('screen.gif', gif(20000, 20000, 16, 16), 'The GIF {path} ' + large % (20000, 20000, 400)),
        ('huge.webp', webp_extended(16384, 16384), 'The WebP {path} ' + large % (16384, 16384, 269)),
        ('huge.tif', tiff(100000, 100000), 'The TIFF {path} ' + large % (100000, 100000, 10000)),
        # Its height given twice (libtiff takes one of them), or its width as the first of two
        # numbers, which lie where the entry points (past the directory, at 50): the largest counts.
        ('twice.tif', tiff(24, 0x10000002, (257, 4, 1, 2)), 'The TIFF {path} ' + large % (24, 0x10000002,
                                                                                             6443)),
        ('listed.tif', tiff(24, 2, (256, 4, 2, 50)) + struct.pack('<II', 100000000, 1),
         'The TIFF {path} ' + large % (100000000, 2, 200)),
        # 81 megapixels, but a progressive JPEG keeps 6 bytes of coefficients a pixel besides.
        ('progressive.jpg', jpeg_frame(0xC2, 9000, 9000), 'The JPEG {path} is too large to open: decoding it '
         'would take 1082 MB, more than 1024 MB.'),
        # No pixels.
        ('empty.png', png(0, 16), 'The PNG {path} has no pixels: it is 0 x 16.'),
        ('empty.jpg', jpeg_frame(0xC0, 100, 0), 'The JPEG {path} has no pixels: it is 100 x 0.'),
        ('empty.gif', gif(10, 10, 0, 0), 'The GIF {path} has no pixels: it is 0 x 0.'),
        ('empty.tif', tiff(0, 10), 'The TIFF {path} has no pixels: it is 0 x 10.'),
        # No picture at all, whatever its name says; a format not opened.
        ('notes.png', b'Eggs, milk, bread.\n', 'The file {path} is not a picture quilven opens (BMP, PNG, JPEG, GIF, '
         'WebP or TIFF).'),
        ('photo.avif', struct.pack('>I', 24) + b'ftypmif1' + bytes(4) + b'mif1avif' + bytes(16),
         'The file {path} is an AVIF picture, which quilven does not open (it opens BMP, PNG, JPEG, GIF, WebP '
         'and TIFF).'),
    ]


def said_as(out, path, line):
    """Whether the program's output ends with the file's line, after the one that names it."""
    said = out.split('\n')
    if len(said) < 3 or said[-3] != 'Load image [%s].' % path or said[-1] != '':
        return False
    if isinstance(line, re.Pattern):
        return re.fullmatch(line.pattern.replace(r'\{path\}', re.escape(path)), said[-2]) is not None
    return said[-2] == line.format(path=path)


class Hostile(Folder):
    def test_each_hostile_file_gets_its_line_and_status_2(self):
        for name, data, line in hostile_files():
            with self.subTest(name):
                path = self.write(name, data)
                status, out, err, screen = run(path)
                self.assertEqual(status, 2, out + err)
                self.assertTrue(said_as(out, path, line), out)


class MemoryLimits(Folder):
    """With the address space cut to 300 MB (the program takes about 200 of it), the hostile files
    get the same lines: nothing is decoded that their headers ask for. A PNG whose text or
    colour profile inflates to a gigabyte opens: libpng stops inflating those at 8 MB."""

    SPACE = 300 << 20

    def test_hostile_files_take_nothing_of_what_they_ask_for(self):
        for name, data, line in hostile_files():
            with self.subTest(name):
                path = self.write(name, data)
                status, out, err, screen = run(path, address_space=self.SPACE)
                self.assertEqual(status, 2, out + err)
                self.assertTrue(said_as(out, path, line), out)

    def test_text_that_inflates_to_a_gigabyte_is_left_unread(self):
        photo = encoded(smooth(64, 48), 'PNG')
        gigabyte = zeros_deflated(1 << 30)
        for kind, data in [(b'zTXt', b'Comment\x00\x00' + gigabyte), (b'iCCP', b'profile\x00\x00' + gigabyte)]:
            with self.subTest(kind.decode()):
                path = self.write('text.png', photo[:33] + png_chunk(kind, data) + photo[33:])
                status, out, err, screen = run(path, address_space=self.SPACE)
                self.assertEqual(status, 1, err)
                self.assertIn('Converted a PNG of 64 x 48 to 256 colours at 64 x 48.\n', out)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1] + sys.argv[2:], verbosity=2)
