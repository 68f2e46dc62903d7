#!/usr/bin/python3
"""Processor time a paced run costs: runs quilven with QUILVEN_PACE set, types
"x" (I, fixed point, unfiltered, is the view at start), waits a second for
the loop to settle, then reads the CPU time of the process and of its main
thread (the frame loop's, thread id = process id) from /proc over SECONDS,
types ESC and reads the overlay's last count from the screenshot. Prints a
Markdown table: CPU seconds per second for the process and the loop's
thread, and the overlay's frames a second.

Headless by default; with --video window the run needs DISPLAY (as under
xvfb-run), and the process's figure includes the window's drawing thread
and the renderer's.

usage: pace_cpu.py BUILD_DIR [--video none|window] [--pace display,486] [--seconds N] [--sample BMP]
"""
import argparse
import os
import subprocess
import tempfile
import time

from overlay_fps import ESC, SOURCE, digit_glyphs, read_overlay

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(stat_path):
    """utime + stime of a /proc stat file, in seconds."""
    with open(stat_path) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def measure(binary, sample, video, pace, seconds, glyphs):
    with tempfile.TemporaryDirectory() as folder:
        shot = os.path.join(folder, "last.png")
        env = dict(os.environ, QUILVEN_VIDEO=video, QUILVEN_PACE=pace, QUILVEN_SCREENSHOT=shot)
        program = subprocess.Popen([binary, sample], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, env=env)
        time.sleep(1.5 if video == "window" else 0.3)  # the window opens first
        program.stdin.write(b"x")
        program.stdin.flush()
        time.sleep(1)
        process, thread = f"/proc/{program.pid}/stat", f"/proc/{program.pid}/task/{program.pid}/stat"
        before = cpu_seconds(process), cpu_seconds(thread), time.monotonic()
        time.sleep(seconds)
        after = cpu_seconds(process), cpu_seconds(thread), time.monotonic()
        program.stdin.write(ESC)
        program.stdin.flush()
        program.wait(30)
        wall = after[2] - before[2]
        return (after[0] - before[0]) / wall, (after[1] - before[1]) / wall, read_overlay(shot, glyphs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--video", default="none", choices=["none", "window"])
    parser.add_argument("--pace", default="display,486")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--sample", default=os.path.join(SOURCE, "samples/astronaut.bmp"))
    args = parser.parse_args()
    binary = os.path.join(args.build, "quilven")
    glyphs = digit_glyphs()
    print("| pace | video | process CPU s/s | loop thread CPU s/s | overlay fps |")
    print("|---|---|---:|---:|---:|")
    for pace in args.pace.split(","):
        process, thread, fps = measure(binary, args.sample, args.video, pace, args.seconds, glyphs)
        print(f"| {pace} | {args.video} | {process:.3f} | {thread:.3f} | {fps} |", flush=True)


if __name__ == "__main__":
    main()
