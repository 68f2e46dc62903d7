#!/usr/bin/python3
"""The FPS overlay of the page build for each row of the closing text: serves
PAGE_DIR, opens it in headless Chromium, types "x" and the row's keys,
saves the screen after a few seconds through the page's screenshot hook
and reads the overlay as overlay_fps.py does. It also times the page's
turns: how often the program yielded and how long it was away. Each row
takes turns with the native program headless (BUILD_DIR/quilven, on the
kernels --native-kernels names), --runs times each; the table has the best of
each and their ratio. One unmeasured page load goes first. Prints a Markdown table.
--keys measures only the rows of those keys (ZT ZH: the trilinear and
hyperlinear rows). --precision runs each row in the page with the
precision view off and on (key E after the row's keys), --runs times each,
alternately, and gives the best of each and what the view costs the loop:
in the page the display's side of it (the exact geometry, the comparison)
runs on the program's thread, in its turns.

usage: page_fps.py BUILD_DIR PAGE_DIR [--seconds N] [--native-kernels PATH] [--runs N] [--keys KEYS...]
                   [--precision]

Needs Debian's chromium, chromium-driver, python3-selenium and python3-pil.
"""
import argparse
import base64
import functools
import http.server
import io
import os
import subprocess
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

from overlay_fps import SOURCE, digit_glyphs, overlay_fps, read_overlay

# Counts the program's yields and the time it spends away in them.
COUNT_TURNS = """
    const resume = program.resume;
    window.turns = {count: 0, away: 0};
    program.resume = (go, ms) => {
        const left = performance.now();
        resume(() => { turns.count++; turns.away += performance.now() - left; go(); }, ms);
    };"""

SCREEN_PNG = """
    const at = program._page_screenshot();
    const bytes = program.HEAPU8.subarray(at, at + program._page_screenshot_size());
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text);"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("page")
    parser.add_argument("--seconds", type=float, default=3)
    parser.add_argument("--native-kernels", default="avx2")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--keys", nargs="+")
    parser.add_argument("--precision", action="store_true")
    args = parser.parse_args()
    rows = subprocess.run([os.path.join(args.build, "quilven-bench"), "--rows"], check=True, text=True,
                          capture_output=True).stdout.splitlines()
    if args.keys:
        rows = [line for line in rows if line.split("\t")[1] in args.keys]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=args.page))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--window-size=1400,1000"]:
        options.add_argument(arg)
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    glyphs = digit_glyphs()
    native = os.path.join(args.build, "quilven")
    sample = os.path.join(SOURCE, "samples/astronaut.bmp")
    os.environ["QUILVEN_KERNELS"] = args.native_kernels

    def page_fps(keys):
        browser.get("http://127.0.0.1:%d/" % server.server_address[1])
        while "Press any key" not in browser.execute_script("return document.getElementById('console').textContent"):
            time.sleep(0.05)
        ActionChains(browser).send_keys("x").perform()
        while not browser.execute_script("return graphics"):
            time.sleep(0.01)
        browser.execute_script(COUNT_TURNS)
        ActionChains(browser).send_keys(*keys.lower()).perform()
        time.sleep(args.seconds)
        png = io.BytesIO(base64.b64decode(browser.execute_script(SCREEN_PNG)))
        turns = browser.execute_script("return turns")
        # The page's loop would go on spinning beside the native run.
        browser.get("about:blank")
        return int(read_overlay(png, glyphs)), turns

    if args.precision:
        try:
            page_fps(rows[0].split("\t")[1])
            print("| row | keys | page fps, view off | view on (E) | the view costs |")
            print("|---|---|---:|---:|---:|")
            for line in rows:
                label, keys, _ = line.split("\t")
                best = {False: 0, True: 0}
                for _ in range(args.runs):
                    for view in (False, True):
                        best[view] = max(best[view], page_fps(keys + ("e" if view else ""))[0])
                print(f"| {label} | {keys} | {best[False]} | {best[True]} | "
                      f"{100 * (best[False] - best[True]) / best[False]:.1f} % |", flush=True)
        finally:
            browser.quit()
            server.shutdown()
        return

    print(f"| row | keys | page fps | native fps ({args.native_kernels}) | page / native | yields/s "
          "| ms away per yield | 486DX4 fps |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    try:
        # The first load after the browser starts runs slower than the
        # rest (the engine's caches cold): one unmeasured row first.
        page_fps(rows[0].split("\t")[1])
        for line in rows:
            label, keys, old = line.split("\t")
            pages, natives = [], []
            for _ in range(args.runs):
                pages.append(page_fps(keys))
                natives.append(int(overlay_fps(native, sample, keys, "none", args.seconds, glyphs, None)[0]))
            fps, turns = max(pages, key=lambda run: run[0])
            print(f"| {label} | {keys} | {fps} | {max(natives)} | {fps / max(natives):.2f} | "
                  f"{turns['count'] / args.seconds:.0f} | {turns['away'] / max(turns['count'], 1):.2f} | "
                  f"{'~' + old if old != '0' else '-'} |", flush=True)
    finally:
        browser.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
