"""Writes the seeds of the picture decoding's fuzzer (fuzz/picture_harness.cpp): a small picture
of each format and of each kind its decoders take apart (colour types, interlacing, progressive
JPEG, an EXIF orientation, animation, transparency, compressions), made by Debian's Pillow.
Run again, it writes the same files.

Usage: /usr/bin/python3 tools/make_picture_seeds.py fuzz/picture_seeds
"""
import os
import struct
import sys

import numpy
from PIL import Image

folder = sys.argv[1]
os.makedirs(folder, exist_ok=True)
y, x = numpy.mgrid[0:16, 0:24]
rgb = Image.fromarray(numpy.stack([x * 10, y * 15, (x * y) % 256], axis=2).astype(numpy.uint8))
rgba = rgb.copy()
rgba.putalpha(Image.fromarray((x * 10).astype(numpy.uint8)))
exif = Image.Exif()
exif[0x0112] = 6
frames = [rgb, rgb.transpose(Image.Transpose.ROTATE_180)]

seeds = {
    'rgb.png': (rgb, {}),
    'rgba.png': (rgba, {}),
    'palette.png': (rgb.quantize(16), {'transparency': 3}),
    'grey16.png': (rgb.convert('I'), {}),
    'interlaced.png': (rgb, {'interlace': 1}),
    'baseline.jpg': (rgb, {'quality': 80}),
    'progressive.jpg': (rgb, {'quality': 80, 'progressive': True}),
    'grey.jpg': (rgb.convert('L'), {}),
    'cmyk.jpg': (rgb.convert('CMYK'), {}),
    'turned.jpg': (rgb, {'exif': exif.tobytes()}),
    'still.gif': (rgb, {}),
    'interlaced.gif': (rgb, {'interlace': True}),
    'transparent.gif': (rgb.quantize(8), {'transparency': 2}),
    'moving.gif': (frames[0], {'save_all': True, 'append_images': frames[1:], 'duration': 100}),
    'lossy.webp': (rgb, {'quality': 50}),
    'lossless.webp': (rgb, {'lossless': True}),
    'alpha.webp': (rgba, {'quality': 50}),
    'moving.webp': (frames[0], {'save_all': True, 'append_images': frames[1:], 'duration': 100}),
    'raw.tif': (rgb, {}),
    'lzw.tif': (rgba, {'compression': 'tiff_lzw'}),
    'packbits.tif': (rgb.convert('L'), {'compression': 'packbits'}),
    'pages.tif': (frames[0], {'save_all': True, 'append_images': frames[1:]}),
}
for name, (picture, options) in seeds.items():
    picture.save(os.path.join(folder, name), **options)
# An AVIF's file type box: known, not decoded.
with open(os.path.join(folder, 'header.avif'), 'wb') as f:
    f.write(struct.pack('>I', 24) + b'ftypavif' + bytes(4) + b'mif1avif' + bytes(16))
