"""What make bench shows and leaves, as a person meets it: the progress
line while it runs, on a terminal (a pseudo-terminal of the test's own) and
in a log; the peers' geometry check, whose verdict stands beside the counts
it is taken from; and the chart's log axis, which starts below every bar.

Usage: bench_output_test.py QUILVEN_BENCH SOURCE_DIR [TEST...]
"""
import fcntl
import os
import pty
import re
import struct
import subprocess
import sys
import tempfile
import termios
import unittest

BENCH, SOURCE_DIR = (os.path.abspath(arg) for arg in sys.argv[1:3])
# Two short benchmarks, in the order the bench registers them, then Pillow's
# step (not run without a python) and the recordings' (not run for 0 s).
LISTED = ['filter/bilinear/plain', 'setup_matrix']
STEPS = LISTED + ["Pillow's Image.transform: not run", 'Recordings: not run']
TIME = r'\d+:\d\d'


def bench_args(out):
    return [BENCH, '--benchmark_filter=^(%s)$' % '|'.join(LISTED), '--benchmark_min_time=0',
            '--python=', '--recording-seconds=0', '--out=' + out]


class Progress(unittest.TestCase):
    def test_a_log_gets_a_plain_line_a_step(self):
        with tempfile.TemporaryDirectory() as out:
            run = subprocess.run(bench_args(out), capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), len(STEPS) + 1, run.stderr)
        for n, (line, step) in enumerate(zip(lines, STEPS), 1):
            self.assertRegex(line, r'^quilven-bench: %d of %d, %s: %s$'
                             % (n, len(STEPS), TIME, re.escape(step)))
        self.assertRegex(lines[-1], r'^quilven-bench: %d steps in %s$' % (len(STEPS), TIME))
        self.assertNotIn('\r', run.stderr)
        self.assertNotIn('\x1b', run.stderr)

    def test_a_terminal_gets_one_line_rewritten_in_place(self):
        """At 40 columns, so that the longer steps are cut to the width (a wrapped line would
        not go back whole); the tables come after the line, on the same terminal."""
        columns = 40
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack('HHHH', 24, columns, 0, 0))
        with tempfile.TemporaryDirectory() as out:
            bench = subprocess.Popen(bench_args(out), stdin=subprocess.DEVNULL, stdout=slave,
                                     stderr=slave)
            os.close(slave)
            seen = b''
            while True:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the program has ended and closed its side
                    break
                if not chunk:
                    break
                seen += chunk
            os.close(master)
            self.assertEqual(bench.wait(timeout=120), 0)
        text = seen.decode()
        first = text.index('\rquilven-bench: 1 of ')
        last = re.search(r'\rquilven-bench: %d steps in %s\x1b\[K\r\n' % (len(STEPS), TIME), text)
        self.assertIsNotNone(last, repr(text[first:first + 400]))
        self.assertNotIn('\n', text[first:last.start()], 'the line is not rewritten in place')
        shown = re.findall(r'\r(quilven-bench: [^\r\n]*?)\x1b\[K', text[first:last.end()])
        self.assertEqual(len(shown), len(STEPS) + 1, shown)
        for n, (line, step) in enumerate(zip(shown, STEPS), 1):
            self.assertLess(len(line), columns, line)
            head = re.match(r'quilven-bench: %d of %d, %s: ' % (n, len(STEPS), TIME), line)
            self.assertIsNotNone(head, line)
            self.assertTrue(step.startswith(line[head.end():]), line)
        self.assertEqual(len(shown[-2]), columns - 1, 'the longest step is not cut to the width')
        self.assertLess(text.index('CPU: '), first)
        self.assertGreater(text.index("The closing text's frame rates"), last.start())


class GeometryCheck(unittest.TestCase):
    def test_each_verdict_stands_beside_the_start_up_counts_it_is_taken_from(self):
        """The peers' verdict is taken at start-up, where few samples lie near a texel edge; key
        Z's thousands of differing pixels (samples on texel edges) stand apart from it."""
        with tempfile.TemporaryDirectory() as out:
            run = subprocess.run([BENCH, '--smoke', '--python=', '--out=' + out],
                                 capture_output=True, text=True, timeout=300)
        self.assertEqual(run.returncode, 0, run.stderr)
        table = run.stdout[run.stdout.index('Geometry check'):]
        table = table[:table.index('\n\n', table.index('so the geometry'))]
        lines = table.splitlines()
        head = next(line for line in lines if 'at start-up: pixels that differ' in line)
        self.assertLess(head.index('at start-up'), head.index('at key Z: pixels that differ'))
        # The verdict's column between the start-up counts and key Z's.
        columns = lines[lines.index(head) + 1]
        self.assertLess(columns.index('from exact'), columns.index('so the geometry'))
        self.assertLess(columns.index('so the geometry'), columns.rindex('from Fixed'))
        rows = re.findall(r'^  (.+?) +(\d+) +(\d+)  (is the same|IS ANOTHER) +(\d+) +(\d+)$', table,
                          re.MULTILINE)
        self.assertGreaterEqual(len(rows), 2, table)
        for label, _, exact_start_up, verdict, _, _ in rows:
            self.assertEqual(verdict, 'is the same' if int(exact_start_up) <= 2000 else 'IS ANOTHER',
                             label)


class ChartAxis(unittest.TestCase):
    HEADER = ('table,row,label,ns_per_call,calls_per_second,ns_per_window_pixel,output_pixels,'
              'ns_per_output_pixel,fps_486dx4,ratio,ns_per_pixel_486dx4')

    def axis_start(self, rows):
        with tempfile.TemporaryDirectory() as out:
            results = os.path.join(out, 'results.csv')
            with open(results, 'w') as f:
                f.write('\n'.join([self.HEADER] + rows) + '\n')
            chart = os.path.join(out, 'chart.png')
            run = subprocess.run(['gnuplot', '-e', "results='%s'; chart='%s'" % (results, chart),
                                  os.path.join(SOURCE_DIR, 'bench', 'chart.gp'),
                                  '-e', 'print GPVAL_Y_MIN'],
                                 capture_output=True, text=True, timeout=60)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertGreater(os.path.getsize(chart), 0)
            return float(run.stderr.split()[-1])

    def test_the_axis_starts_at_a_power_of_ten_a_third_of_a_decade_below_the_smallest(self):
        # (ns per window pixel of each frame, each peer's ns per window and per output pixel
        # and output pixels), the axis start worked out by hand.
        cases = [
            ([0.09, 0.43, 326.3], [], 0.01),  # the avx512 rows of AVX-512 machines
            ([0.1, 2.0], [], 0.01),  # a bar of exactly 0.1 starts no lower with the axis at 0.1
            ([0.3, 5.0], [], 0.1),  # 0.3 is half a decade above 0.1
            ([0.5, 20.0], [(19.98, 0.04, 264196)], 0.01),  # a peer's diamond below every bar
        ]
        for frames, peers, start in cases:
            rows = ['closing_text,I/p%d,I p%d,1,1,%g,40000,%g,43.0,1,581.4' % (i, i, ns, ns)
                    for i, ns in enumerate(frames)]
            rows += ['peer,p%d,peer %d,1,1,%g,%d,%g,,1,' % (i, i, window, pixels, output)
                     for i, (window, output, pixels) in enumerate(peers)]
            with self.subTest(frames=frames, peers=peers):
                self.assertAlmostEqual(self.axis_start(rows), start)


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
