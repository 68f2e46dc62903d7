#!/usr/bin/python3
"""Writes the bundled pictures samples/astronaut.bmp and samples/camera.bmp.

Both come from Debian's python3-skimage (public domain and CC0; see
samples/README.md) and are written as 256 x 256 8-bit BMPs of the one layout
quilven reads: 54-byte header, a full 256-entry colour table, pixels at 1078.

Run with Debian's python, which has Pillow:  /usr/bin/python3 tools/make_samples.py
"""
import pathlib
import struct

from PIL import Image

SKIMAGE_DATA = pathlib.Path("/usr/lib/python3/dist-packages/skimage/data")
SAMPLES = pathlib.Path(__file__).resolve().parent.parent / "samples"
SIZE = (256, 256)


def colour_picture(source):
    """Adaptive 256-colour palette (median cut), no dithering: dither noise
    would hide the aliasing the program is there to show."""
    picture = Image.open(source).convert("RGB").resize(SIZE, Image.Resampling.LANCZOS)
    indexed = picture.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    colours = indexed.getpalette()
    # Pillow writes only as many table entries as the palette holds.
    indexed.putpalette(colours + [0] * (768 - len(colours)))
    return indexed


def grey_picture(source):
    """Pixel value = grey level, table entry i = grey (i, i, i). Indexed
    rather than mode L, whose table Pillow writes with the reserved byte = i."""
    grey = Image.open(source).convert("L").resize(SIZE, Image.Resampling.LANCZOS)
    indexed = Image.frombytes("P", SIZE, grey.tobytes())
    indexed.putpalette([level for i in range(256) for level in (i, i, i)])
    return indexed


def check_layout(path):
    data = path.read_bytes()
    _, file_size, _, pixel_offset, info_size, width, height, planes, bits, compression, _, _, _, used, _ = \
        struct.unpack_from("<2sIIIIiiHHIIiiII", data)
    expected = 1078 + 256 * 256
    assert data[:2] == b"BM" and len(data) == expected and file_size == expected, path
    assert pixel_offset == 1078 and info_size == 40 and (width, height) == SIZE, path
    assert planes == 1 and bits == 8 and data[28] == 8 and compression == 0 and used in (0, 256), path
    return data


def main():
    SAMPLES.mkdir(exist_ok=True)
    astronaut = SAMPLES / "astronaut.bmp"
    colour_picture(SKIMAGE_DATA / "astronaut.png").save(astronaut)
    check_layout(astronaut)

    camera = SAMPLES / "camera.bmp"
    grey_picture(SKIMAGE_DATA / "camera.png").save(camera)
    table = check_layout(camera)[54:1078]
    assert table == bytes(b for i in range(256) for b in (i, i, i, 0)), camera


if __name__ == "__main__":
    main()
