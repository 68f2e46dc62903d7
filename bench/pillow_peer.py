#!/usr/bin/python3
"""Pillow's Image.transform (AFFINE, NEAREST) on a mode "P" image: the peer a
Python user picks. quilven-bench runs it with Debian's python3-pil.

usage: pillow_peer.py TEXTURE OUT_DIR REPEATS NAME=a,b,c,d,e,f ...

TEXTURE holds the 256 x 256 palette indices the bench draws from. Each NAME
gives Pillow's affine coefficients for a 200 x 200 window (pixel centres to
texture positions); its window is written to OUT_DIR/pillow_NAME.raw for the
bench's geometry check. The first one is timed: the best of five batches of
REPEATS calls, each call returning a new image, as Pillow does.
"""
import sys
import time

import PIL
from PIL import Image

SIZE = 200
BATCHES = 5


def main():
    texture_path, out_dir, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3])
    settings = [arg.split("=", 1) for arg in sys.argv[4:]]
    with open(texture_path, "rb") as f:
        source = Image.frombytes("P", (256, 256), f.read())

    def draw(coefficients):
        return source.transform((SIZE, SIZE), Image.Transform.AFFINE, coefficients,
                                Image.Resampling.NEAREST, fillcolor=0)

    timed = None
    for name, text in settings:
        coefficients = tuple(float(c) for c in text.split(","))
        timed = timed or coefficients
        with open(f"{out_dir}/pillow_{name}.raw", "wb") as f:
            f.write(draw(coefficients).tobytes())

    best = None
    for _ in range(BATCHES):
        start = time.perf_counter_ns()
        for _ in range(repeats):
            draw(timed)
        per_call = (time.perf_counter_ns() - start) / repeats
        best = per_call if best is None else min(best, per_call)
    print(f"ns_per_call {best:.1f}")
    print(f'how Pillow {PIL.__version__}, mode "P", best of {BATCHES} batches of {repeats} calls; '
          "each call returns a new image")


if __name__ == "__main__":
    main()
