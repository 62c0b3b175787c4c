"""Drives the program in a real pseudo-terminal (prompts, hidden input)."""

import io
import os
import time

import pexpect

from .screen import Screen

from .env import build_env
from .runner import check_sanitizer_report, orvex_binary


class Terminal:
    """One program on a pty. Every expect failure raises AssertionError with
    the end of what the screen showed."""

    def __init__(self, argv, *, sandbox, standin=None, env=None, timeout=10, dimensions=(24, 80)):
        argv = [str(a) for a in argv]
        self.argv = argv
        self.transcript = io.StringIO()
        self._secrets = []
        self.child = pexpect.spawn(argv[0], argv[1:], cwd=sandbox.work,
                                   env=build_env(sandbox.home, standin, env), timeout=timeout,
                                   encoding="utf-8", codec_errors="replace",
                                   dimensions=dimensions, echo=True)
        self.child.logfile_read = self.transcript
        self.dimensions = dimensions
        self.screen_from = 0  # offset of the output a screen is rebuilt from

    def resize(self, rows, cols):
        """Changes the window size (the program gets SIGWINCH)."""
        self.dimensions = (rows, cols)
        self.child.setwinsize(rows, cols)

    def pump(self, seconds=0.05):
        """Reads what the program wrote in the next `seconds`."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            try:
                self.child.read_nonblocking(65536, timeout=left)
            except pexpect.TIMEOUT:
                return
            except pexpect.EOF:
                return

    def screen(self):
        """The screen as a terminal of the current size shows the output
        written since `screen_from` (from a cleared screen)."""
        rows, cols = self.dimensions
        return Screen(rows, cols).feed(self.output[self.screen_from:])

    def wait_screen(self, check, timeout=10, what="screen"):
        """Pumps output until `check(screen)` holds; returns that screen."""
        end = time.monotonic() + timeout
        while True:
            self.pump(0.05)
            screen = self.screen()
            if check(screen):
                return screen
            if time.monotonic() > end:
                raise AssertionError(f"timed out waiting for {what}; screen:\n{screen.text()}")

    @property
    def output(self):
        """Everything the program wrote to the terminal so far."""
        return self.transcript.getvalue()

    def _fail(self, what, exc):
        tail = self.output[-2000:]
        kind = "ended" if isinstance(exc, pexpect.EOF) else "timed out"
        raise AssertionError(f"{kind} waiting for {what!r}; screen so far:\n{tail}") from None

    def expect(self, pattern, timeout=-1):
        """Waits for a regex (or list of them); returns the index matched."""
        try:
            return self.child.expect(pattern, timeout=timeout)
        except (pexpect.TIMEOUT, pexpect.EOF) as e:
            self._fail(pattern, e)

    def expect_exact(self, text, timeout=-1):
        try:
            return self.child.expect_exact(text, timeout=timeout)
        except (pexpect.TIMEOUT, pexpect.EOF) as e:
            self._fail(text, e)

    def send(self, text):
        self.child.send(text)

    def send_bytes(self, data):
        """Writes raw bytes, valid UTF-8 or not."""
        os.write(self.child.child_fd, data)

    def sendline(self, text=""):
        self.child.sendline(text)

    def send_control(self, char):
        """Ctrl+<char>, e.g. send_control("c")."""
        self.child.sendcontrol(char)

    def send_password(self, secret, timeout=5):
        """Types `secret` once the program has turned echo off; fails when
        it does not. The secret is remembered for assert_secrets_hidden()."""
        if not self.child.waitnoecho(timeout=timeout):
            raise AssertionError("terminal echo still on at the password prompt; screen:\n"
                                 + self.output[-2000:])
        self._secrets.append(secret)
        self.child.sendline(secret)

    def assert_secrets_hidden(self):
        for secret in self._secrets:
            if secret in self.output:
                raise AssertionError("a typed secret appeared on the terminal")

    def wait_exit(self, timeout=10):
        """Waits for the end; returns the exit code (-N when killed by signal N)."""
        try:
            self.child.expect(pexpect.EOF, timeout=timeout)
        except pexpect.TIMEOUT as e:
            self._fail("end of program", e)
        self.child.close()
        check_sanitizer_report(self.argv, self.output)
        if self.child.signalstatus is not None:
            return -self.child.signalstatus
        return self.child.exitstatus

    def close(self):
        if self.child.isalive():
            self.child.close(force=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def spawn_orvex(args, **kwargs):
    """Terminal() running the program under test; `args` excludes its name."""
    return Terminal([orvex_binary(), *args], **kwargs)
