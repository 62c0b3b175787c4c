"""The storage tool's progress bar: drawn on a terminal only, its line as
wide as the terminal allows, plain lines when the output is a pipe."""
import re
import unittest

import pexpect

from harness import build_env, orvex_binary
from vlt_batch_case import BatchCase

ANSI = re.compile(r"\x1b\[[0-9;]*m")


class ProgressBarTest(BatchCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="true")

    def on_terminal(self, columns, *args):
        """Runs `orvex vlt <args>` on a terminal `columns` wide; its output."""
        env = build_env(self.sandbox.home, None, {"COLUMNS": None})
        child = pexpect.spawn(orvex_binary(), ["vlt", *args], env=env, cwd=self.sandbox.work,
                              encoding="utf-8", timeout=30, dimensions=(24, columns))
        child.expect(pexpect.EOF)
        child.close()
        self.assertEqual(child.exitstatus, 0, child.before)
        return child.before

    def last_bar(self, out):
        """The last drawing of the bar, without colours."""
        drawings = [ANSI.sub("", s) for s in re.split(r"[\r\n]", out) if s.startswith("[") or "\x1b[" in s]
        drawings = [d for d in drawings if d.startswith("[") and "%" in d]
        self.assertTrue(drawings, out)
        return drawings[-1]

    def test_line_fits_the_terminal(self):
        for columns, width in ((250, 120), (100, 79), (60, 59)):
            with self.subTest(columns=columns):
                b = self.bucket(f"bar-{columns}", [f"k{i}" for i in range(5)])
                out = self.on_terminal(columns, "rm", f"vlt://{b}/", "-r", "-f")
                bar = self.last_bar(out)
                self.assertEqual(len(bar), width, repr(bar))
                self.assertRegex(bar, r"^\[=+\] 100\.00% ")
                self.assertEqual(self.keys(b), [])

    def test_no_drawing_into_a_pipe(self):
        b = self.bucket("bar-pipe", ["a", "b"])
        result = self.vlt("rm", f"vlt://{b}/", "-r", "-f")
        self.assertExit(result, 0)
        self.assertNotIn("\r", result.stdout)
        self.assertNotIn("\x1b[", result.stdout)
        self.assertNotIn("100.00%", result.stdout)


if __name__ == "__main__":
    unittest.main()
