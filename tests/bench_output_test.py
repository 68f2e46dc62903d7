"""What make bench shows, as a person meets it: the progress line while it
runs, on a terminal (a pseudo-terminal of the test's own) and in a log.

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
# step (not run without a python).
LISTED = ['filter/bilinear/plain', 'setup_matrix']
STEPS = LISTED + ["Pillow's Image.transform: not run"]
TIME = r'\d+:\d\d'


def bench_args(out):
    return [BENCH, '--benchmark_filter=^(%s)$' % '|'.join(LISTED), '--benchmark_min_time=0',
            '--python=', '--out=' + out]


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


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
