#!/usr/bin/python3
"""The program's own frames-per-second overlay for each row of the closing
text: runs quilven with the row's keys, leaves it after a few seconds, and
reads the number from the screenshot it writes on leaving graphics mode
(rows 0 to 7, six 8 x 8 cells from column 0), matching the digit glyphs of
src/display/glyphs.cpp. Prints a Markdown table.

usage: overlay_fps.py BUILD_DIR [--video none|window] [--seconds N] [--sample BMP]

The rows and their keys come from BUILD_DIR/quilven-bench --rows. Needs
Debian's python3-pil.
"""
import argparse
import os
import re
import subprocess
import tempfile
import time

from PIL import Image

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INK = 255
CELL = 8
CELLS = 6
ESC = b"\x1b"


def digit_glyphs():
    """The ten glyphs as tuples of 64 booleans, from the program's own table."""
    with open(os.path.join(SOURCE, "src/display/glyphs.cpp")) as f:
        text = f.read()
    art = re.findall(r'"([ #]{8})"', text[text.index("charset"):])[:10 * CELL]
    return {tuple(c == "#" for row in art[d * CELL:(d + 1) * CELL] for c in row): str(d) for d in range(10)}


def read_overlay(png, glyphs):
    image = Image.open(png)
    digits = ""
    for cell in range(CELLS):
        bits = tuple(image.getpixel((cell * CELL + c, r)) == INK for r in range(CELL) for c in range(CELL))
        if not any(bits):
            break
        digits += glyphs.get(bits, "?")
    return digits


def overlay_fps(program, sample, keys, video, seconds, glyphs):
    with tempfile.TemporaryDirectory() as scratch:
        png = os.path.join(scratch, "screen.png")
        env = dict(os.environ, QUILVEN_VIDEO=video, QUILVEN_SCREENSHOT=png)
        run = subprocess.Popen([program, sample], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env)
        run.stdin.write(b"x" + keys.encode())  # any key starts the loop; the rest one per frame
        run.stdin.flush()
        time.sleep(seconds)
        run.stdin.write(ESC)
        run.stdin.close()
        run.wait()
        return read_overlay(png, glyphs) if os.path.exists(png) else "no screenshot"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--video", default="none")
    parser.add_argument("--seconds", type=float, default=4)
    parser.add_argument("--sample", default=os.path.join(SOURCE, "samples/astronaut.bmp"))
    args = parser.parse_args()
    rows = subprocess.run([os.path.join(args.build, "quilven-bench"), "--rows"], check=True, text=True,
                          capture_output=True).stdout.splitlines()
    glyphs = digit_glyphs()
    print(f"| row | keys | overlay fps ({args.video}) | 486DX4 fps |")
    print("|---|---|---:|---:|")
    for line in rows:
        label, keys, old = line.split("\t")
        fps = overlay_fps(os.path.join(args.build, "quilven"), args.sample, keys, args.video, args.seconds, glyphs)
        print(f"| {label} | {keys} | {fps} | {'~' + old if old != '0' else '-'} |", flush=True)


if __name__ == "__main__":
    main()
