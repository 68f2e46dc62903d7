#!/usr/bin/python3
"""The program's own frames-per-second overlay for each row of the closing
text: runs quilven with the row's keys, leaves it after a few seconds, and
reads the number from the screenshot it writes on leaving graphics mode
(rows 0 to 7, six 8 x 8 cells from column 0), matching the digit glyphs of
src/display/glyphs.cpp. Prints a Markdown table.

With --video terminal the program's standard output is a pseudo-terminal of
COLS x ROWS cells (--cells, 320x100 by default) that declares 24-bit colour;
the table then also says how many frames and bytes a second the terminal
display wrote to it while the picture was shown. The keys still come through a pipe.

With --precision each row runs with the precision view off and on (key E
after the row's keys), --runs times each, alternately, and the table gives
the median of each and how much the view costs the loop. It needs a display
that takes pictures (--video window, with DISPLAY set, or terminal):
headless, no display asks for a frame and the view works out nothing.

usage: overlay_fps.py BUILD_DIR [--video none|window|terminal] [--seconds N] [--sample BMP] [--cells COLSxROWS]
                      [--precision [--runs N]]

The rows and their keys come from BUILD_DIR/quilven-bench --rows. Needs
Debian's python3-pil.
"""
import argparse
import fcntl
import os
import pty
import re
import statistics
import struct
import subprocess
import tempfile
import termios
import threading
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


class TerminalReader:
    """A pseudo-terminal for the program's output, read on a thread of its
    own so that the program never waits for it; counts what comes after the
    picture's screen is entered."""

    ENTER = b"\x1b[?1049h"
    FRAME = b"\x1b[?2026h"  # each frame begins with a synchronised update

    def __init__(self, cols, rows):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.seen = b""
        self.picture_bytes = 0
        self.frames = 0
        self.thread = threading.Thread(target=self.read, daemon=True)
        self.thread.start()

    def read(self):
        while True:
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not data:
                return
            joined = self.seen + data
            if self.picture_bytes or self.ENTER in joined:
                self.picture_bytes += len(data)
                self.frames += joined.count(self.FRAME) - self.seen.count(self.FRAME)
            self.seen = joined[-len(self.ENTER):]

    def close(self):
        os.close(self.slave)
        self.thread.join(timeout=5)
        os.close(self.master)


def overlay_fps(program, sample, keys, video, seconds, glyphs, cells):
    """The overlay's number, and the terminal's frames and bytes a second (None unless video is terminal)."""
    with tempfile.TemporaryDirectory() as scratch:
        png = os.path.join(scratch, "screen.png")
        env = dict(os.environ, QUILVEN_VIDEO=video, QUILVEN_SCREENSHOT=png)
        terminal = None
        out = subprocess.DEVNULL
        if video == "terminal":
            terminal = TerminalReader(*cells)
            out = terminal.slave
            env.update(COLORTERM="truecolor", QUILVEN_TERMINAL="blocks", QUILVEN_ASPECT="off")
        run = subprocess.Popen([program, sample], stdin=subprocess.PIPE, stdout=out, env=env)
        run.stdin.write(b"x" + keys.encode())  # any key starts the loop; the rest one per frame
        run.stdin.flush()
        time.sleep(seconds)
        run.stdin.write(ESC)
        run.stdin.flush()
        # Standard input stays open until the end: with a window and no
        # terminal, one at its end would keep the closing text on the window
        # until a key there.
        run.wait()
        run.stdin.close()
        rate = None
        if terminal:
            terminal.close()
            rate = (round(terminal.frames / seconds), round(terminal.picture_bytes / seconds))
        return (read_overlay(png, glyphs) if os.path.exists(png) else "no screenshot"), rate


def precision_table(program, args, rows, glyphs, cells):
    """Each row with the precision view off and on, alternately: the medians and the view's cost."""
    print(f"| row | keys | overlay fps ({args.video}), view off | view on (E) | the view costs |")
    print("|---|---|---:|---:|---:|")
    for line in rows:
        label, keys, _ = line.split("\t")
        rates = {False: [], True: []}
        for _ in range(args.runs):
            for view in (False, True):
                fps, _ = overlay_fps(program, args.sample, keys + ("E" if view else ""), args.video, args.seconds,
                                     glyphs, cells)
                if fps.isdigit():
                    rates[view].append(int(fps))
        if not rates[False] or not rates[True]:
            print(f"| {label} | {keys} | no figure | no figure | - |", flush=True)
            continue
        off, on = statistics.median(rates[False]), statistics.median(rates[True])
        print(f"| {label} | {keys} | {off:.0f} | {on:.0f} | {100 * (off - on) / off:.1f} % |", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--video", default="none")
    parser.add_argument("--seconds", type=float, default=4)
    parser.add_argument("--sample", default=os.path.join(SOURCE, "samples/astronaut.bmp"))
    parser.add_argument("--cells", default="320x100")
    parser.add_argument("--precision", action="store_true")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if args.precision and args.video == "none":
        parser.error("--precision needs a display that takes pictures: --video window or terminal")
    cells = tuple(int(n) for n in args.cells.split("x"))
    rows = subprocess.run([os.path.join(args.build, "quilven-bench"), "--rows"], check=True, text=True,
                          capture_output=True).stdout.splitlines()
    glyphs = digit_glyphs()
    if args.precision:
        precision_table(os.path.join(args.build, "quilven"), args, rows, glyphs, cells)
        return
    terminal = args.video == "terminal"
    print(f"| row | keys | overlay fps ({args.video}) |" + (" terminal frames/s | terminal bytes/s |" if terminal else "") + " 486DX4 fps |")
    print("|---|---|---:|" + ("---:|---:|" if terminal else "") + "---:|")
    for line in rows:
        label, keys, old = line.split("\t")
        fps, rate = overlay_fps(os.path.join(args.build, "quilven"), args.sample, keys, args.video, args.seconds,
                                glyphs, cells)
        print(f"| {label} | {keys} | {fps} |" + (f" {rate[0]} | {rate[1]} |" if terminal else "") +
              f" {'~' + old if old != '0' else '-'} |", flush=True)


if __name__ == "__main__":
    main()
