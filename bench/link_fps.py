#!/usr/bin/python3
"""The terminal display at the far end of a link: quilven in a
pseudo-terminal of COLS x ROWS cells (--cells, 200x60 by default) that
declares 24-bit colour (or, --colour 256, has no COLORTERM), a relay that holds up to 4 MB between the pty and the
far end (what sshd's channel window and TCP's buffers hold between a program
and a remote terminal), and a far end that takes the bytes at a fixed rate
and answers queries as a terminal does when it reaches them (device
attributes, cursor position, cell size). Keys reach the program at once.

For each link rate: key Z, a few seconds, then ESC. Prints a Markdown table
of the pictures and bytes a second that reached the far end while the
picture turned, the time from ESC until the closing text reached the far
end, and the loop's own frame rate (the overlay's number in the screenshot
the program writes on leaving graphics mode); then where a picture's bytes
go (colours, cursor moves, repeats, the blocks, spaces, the rest).

usage: link_fps.py BUILD_DIR [--rates unlimited,1000000,250000] [--seconds N] [--cells COLSxROWS]
                   [--colour 24bit|256]

Needs Debian's python3-pil.
"""
import argparse
import fcntl
import os
import pty
import re
import struct
import subprocess
import tempfile
import termios
import threading
import time

from overlay_fps import SOURCE, digit_glyphs, read_overlay

HOLDS = 4 << 20  # the relay's buffer
FRAME = b"\x1b[?2026h"  # each picture begins with a synchronised update
CLOSING = b"Psst. Testing out"
# What a terminal answers, by the query's own bytes.
QUERY = re.compile(rb"\x1b\[c|\x1b\[0?c|\x1b\[6n|\x1b\[16t")


class Link:
    """The relay and the far end, each on a thread of its own."""

    def __init__(self, cols, rows, rate):
        self.master, self.slave = pty.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, cols * 10, rows * 20))
        self.rows, self.cols = rows, cols
        self.rate = rate  # bytes a second, None for unlimited
        self.held = bytearray()
        self.lock = threading.Condition()
        self.tail = b""  # the far end's last bytes, for what spans two pieces
        self.frames = []  # when each picture began at the far end
        self.taken = []  # (when, bytes) the far end took
        self.window = None  # (start, end): the bytes taken then are kept in kept
        self.kept = bytearray()
        self.closing_at = None
        self.open = True
        threading.Thread(target=self.relay, daemon=True).start()
        threading.Thread(target=self.far_end, daemon=True).start()

    def relay(self):
        while self.open:
            with self.lock:
                while len(self.held) >= HOLDS and self.open:
                    self.lock.wait(0.05)
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.held += data
                self.lock.notify_all()

    def far_end(self):
        tick = 0.005
        while self.open:
            start = time.monotonic()
            with self.lock:
                if not self.held:
                    self.lock.wait(tick)
                n = len(self.held) if self.rate is None else int(self.rate * tick)
                data = bytes(self.held[:n])
                del self.held[:n]
                self.lock.notify_all()
            if data:
                self.take(data)
            if self.rate is not None:
                time.sleep(max(0.0, tick - (time.monotonic() - start)))

    def take(self, data):
        now = time.monotonic()
        joined = self.tail + data
        skip = len(self.tail)
        self.frames += [now] * (joined.count(FRAME) - self.tail.count(FRAME))
        self.taken.append((now, len(data)))
        if self.window and self.window[0] <= now < self.window[1]:
            self.kept += data
        for query in QUERY.finditer(joined):
            if query.end() <= skip:
                continue
            q = query.group()
            answer = (b"\x1b[?62;22c" if q.endswith(b"c") else
                      b"\x1b[%d;%dR" % (self.rows, self.cols) if q.endswith(b"n") else b"\x1b[6;20;10t")
            os.write(self.master, answer)
        if self.closing_at is None and CLOSING in joined:
            self.closing_at = now
        self.tail = joined[-32:]

    def between(self, start, end):
        """Pictures and bytes a second that reached the far end from start to end."""
        frames = sum(1 for t in self.frames if start <= t < end)
        taken = sum(n for t, n in self.taken if start <= t < end)
        return frames / (end - start), taken / (end - start)

    def close(self):
        self.open = False
        os.close(self.slave)
        os.close(self.master)


# Where a picture's bytes go, by what they draw.
PARTS = [("colours", re.compile(rb"\x1b\[[0-9;]*m")), ("moves", re.compile(rb"\x1b\[[0-9;]*[HC]")),
         ("repeats", re.compile(rb"\x1b\[[0-9]*b")), ("half blocks", re.compile("[\u2580\u2584\u2588]".encode())),
         ("spaces", re.compile(rb" "))]


def breakdown(data):
    """The bytes of each part, and the rest (questions, synchronised output, the status line)."""
    parts = {}
    for name, pattern in PARTS:
        parts[name] = sum(len(m) for m in pattern.findall(data))
        data = pattern.sub(b"", data)
    parts["other"] = len(data)
    return parts


def run_link(program, sample, rate, seconds, cells, colour):
    with tempfile.TemporaryDirectory() as scratch:
        png = os.path.join(scratch, "screen.png")
        env = dict(os.environ, QUILVEN_VIDEO="terminal", QUILVEN_SCREENSHOT=png, TERM="xterm-256color",
                   QUILVEN_TERMINAL="blocks", QUILVEN_ASPECT="off")
        env.pop("COLORTERM", None)
        if colour == "24bit":
            env["COLORTERM"] = "truecolor"
        link = Link(*cells, rate)

        def controlling_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        run = subprocess.Popen([program, sample], stdin=link.slave, stdout=link.slave, stderr=subprocess.DEVNULL,
                               env=env, preexec_fn=controlling_terminal)
        time.sleep(1)
        os.write(link.master, b"x")
        time.sleep(0.3)
        os.write(link.master, b"Z")
        time.sleep(1)
        start = time.monotonic()
        link.window = (start, start + seconds)
        time.sleep(seconds)
        end = time.monotonic()
        os.write(link.master, b"\x1b")
        esc = time.monotonic()
        while link.closing_at is None and time.monotonic() < esc + 60:
            time.sleep(0.01)
        closing = link.closing_at - esc if link.closing_at else None
        run.wait(timeout=60)
        link.close()
        fps, bps = link.between(start, end)
        pictures = link.kept.count(FRAME)
        parts = {name: n / max(1, pictures) for name, n in breakdown(bytes(link.kept)).items()}
        return fps, bps, closing, read_overlay(png, digit_glyphs()) if os.path.exists(png) else "no screenshot", parts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rates", default="unlimited,1000000,250000")
    parser.add_argument("--seconds", type=float, default=4)
    parser.add_argument("--sample", default=os.path.join(SOURCE, "samples/astronaut.bmp"))
    parser.add_argument("--cells", default="200x60")
    parser.add_argument("--colour", choices=["24bit", "256"], default="24bit")
    args = parser.parse_args()
    cells = tuple(int(n) for n in args.cells.split("x"))
    print("| link | pictures/s at the far end | bytes/s | bytes/picture | ESC until the closing text shows "
          "| loop fps (overlay) |")
    print("|---|---:|---:|---:|---:|---:|")
    rows = []
    for name in args.rates.split(","):
        rate = None if name == "unlimited" else int(name)
        fps, bps, closing, loop, parts = run_link(os.path.join(args.build, "quilven"), args.sample, rate,
                                                  args.seconds, cells, args.colour)
        label = "unlimited" if rate is None else f"{rate / 1e6:g} MB/s ({rate * 8 / 1e6:g} Mbit/s)"
        shown = f"{closing:.2f} s" if closing is not None else "never"
        print(f"| {label} | {fps:.1f} | {bps / 1e6:.2f} MB | {sum(parts.values()) / 1e3:.1f} kB | {shown} "
              f"| {loop} |", flush=True)
        rows.append((label, parts))
    print()
    names = [name for name, _ in PARTS] + ["other"]
    print("| link | bytes/picture | " + " | ".join(names) + " |")
    print("|---|" + "---:|" * (len(names) + 1))
    for label, parts in rows:
        print(f"| {label} | {sum(parts.values()):.0f} | " + " | ".join(f"{parts[n]:.0f}" for n in names) + " |")


if __name__ == "__main__":
    main()
