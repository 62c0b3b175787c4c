"""The interactive shell on a real pseudo-terminal, read back through a
screen model: prompt, live menu, editing keys, history, wide characters,
folding of long lines, Ctrl+C / Ctrl+D, and the terminal left as found."""
import os
import subprocess
import termios
import time
import unittest

from harness import OrvexTestCase, Screen, Terminal
from harness.runner import orvex_binary

PROMPT = "> orvex"
QUIT_TIP = "Press `Ctrl+C` for new command line. Press `Ctrl+D` to exit interactive mode."
TAB, ENTER, LEFT, UP = "\t", "\r", "\x1b[D", "\x1b[A"
FRAME_END = "\x1b[?25h"  # every drawn frame ends by showing the cursor again


def prompt_rows(screen):
    return [r for r in range(screen.rows) if screen.row(r).startswith(PROMPT)]


def last_prompt(screen):
    rows = prompt_rows(screen)
    return screen.row(rows[-1]) if rows else None


class InteractiveCase(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)  # agree to the privacy question

    def shell(self, dimensions=(24, 80), env=None):
        term = self.terminal("--interactive", dimensions=dimensions, env=env)
        term.wait_screen(lambda s: last_prompt(s) is not None, what="the prompt")
        return term

    def bash_suggestions(self, line):
        env = {"COMP_LINE": "orvex " + line, "COMP_POINT": str(len(("orvex " + line).encode()))}
        return [w for w in self.orvex(env=env).stdout.splitlines() if w]

    def leave(self, term):
        term.send_control("d")
        self.assertEqual(term.wait_exit(), 0)


class MenuTest(InteractiveCase):
    def test_menu_scrolls_and_wraps_round(self):
        offered = set(self.bash_suggestions("configure set --"))
        term = self.shell()
        term.send("configure set --")
        typed = f"{PROMPT} configure set --"

        def menu(screen):
            top = prompt_rows(screen)[-1]
            return [screen.row(r).split()[0] for r in range(top + 1, top + 11) if screen.row(r).strip()]

        first = menu(term.wait_screen(lambda s: last_prompt(s) == typed and len(menu(s)) == 10,
                                      what="ten menu rows"))
        # Tab through the whole list: the selection shows in the line, the
        # window of ten rows follows it one row at a time.
        options = []
        while True:
            term.send(TAB)
            i = len(options)
            screen = term.wait_screen(
                lambda s: term.output.endswith(FRAME_END)
                and last_prompt(s) != (f"{PROMPT} configure set {options[-1]}" if options else typed),
                what=f"selection {i}")
            line = last_prompt(screen)
            if line == typed:
                break
            options.append(line[len(f"{PROMPT} configure set "):])
            top = max(0, i - 9)
            term.wait_screen(lambda s: menu(s)[0] == options[top] if top < len(options) else True)
            self.assertLess(len(options), 60, "the selection never came back to the typed text")
        self.assertGreater(len(options), 11)
        self.assertEqual(options[:10], first)
        self.assertLessEqual(set(options), offered)
        term.wait_screen(lambda s: menu(s) == first, what="the window back at the top")
        term.send(TAB)
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} configure set {options[0]}", what="round to the first")
        # Shift+Tab twice: back to nothing, then the last one with the window at the end.
        term.send("\x1b[Z\x1b[Z")
        screen = term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} configure set {options[-1]}",
                                  what="Shift+Tab to the last")
        term.wait_screen(lambda s: menu(s) == options[-10:], what="the window at the end")
        self.leave(term)

    def test_typing_filters_and_enter_takes_the_selection(self):
        term = self.shell()
        term.send("vers")
        term.wait_screen(lambda s: s.row(prompt_rows(s)[-1] + 1).split()[:1] == ["version"], what="version offered")
        term.send(TAB + ENTER)
        term.wait_screen(lambda s: "Current Parvex version:" in s.text() and last_prompt(s) == PROMPT,
                         what="version run")
        self.assertIn("> orvex version\n", term.screen().text() + "\n")
        self.leave(term)


class EditingTest(InteractiveCase):
    def test_keys_history_and_a_line_that_fails(self):
        term = self.shell()
        term.send("verzion" + LEFT * 3 + "\x7f" + "s")
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} version", what="the edited line")
        term.send(ENTER)
        term.wait_screen(lambda s: "Current Parvex version:" in s.text() and last_prompt(s) == PROMPT)
        term.send('version "--x')
        term.send(ENTER)
        screen = term.wait_screen(lambda s: "Cause: EOF found when expecting closing quote" in s.text()
                                  and last_prompt(s) == PROMPT, what="the quote error")
        self.assertIn("[USE_ERROR]If the value of a command parameter ends with", screen.text())
        term.send("--interactive" + ENTER)
        term.wait_screen(lambda s: "[USE_ERROR]This command is not supported in the interactive mode." in s.text()
                         and last_prompt(s) == PROMPT)
        # Up walks back through the entered lines, failing ones included.
        term.send(UP)
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} --interactive")
        term.send(UP + UP)
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} version", what="the oldest line")
        term.send("\x01" + "X" + "\x05" + "Y")  # Ctrl+A, Ctrl+E
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} XversionY")
        term.send("\x15" + "get  list  " + "\x17")  # Ctrl+U, Ctrl+W
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} get")
        self.leave(term)

    def test_ctrl_c_clears_the_line_and_counts(self):
        term = self.shell()
        term.send("abc")
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} abc")
        term.send_control("c")
        screen = term.wait_screen(lambda s: len(prompt_rows(s)) == 2 and last_prompt(s) == PROMPT)
        self.assertEqual(screen.row(prompt_rows(screen)[0]), f"{PROMPT} abc")
        term.send_control("c")
        term.wait_screen(lambda s: s.text().count(QUIT_TIP) == 2 and last_prompt(s) == PROMPT,
                         what="the quit tip on the second Ctrl+C")
        term.send_control("c")
        term.pump(0.5)
        self.assertEqual(term.output.count(QUIT_TIP), 2)
        term.send("x")
        term.send_control("c")
        term.pump(0.5)
        self.assertEqual(term.output.count(QUIT_TIP), 2)
        term.send("never run")
        term.send_control("d")
        self.assertEqual(term.wait_exit(), 0)
        self.assertNotIn("never run\r\n[", term.output)


class WideAndLongLinesTest(InteractiveCase):
    def expected(self, cols, text, rows):
        return Screen(rows, cols).feed(f"{PROMPT} {text}")

    def test_lines_fold_without_damage(self):
        cols = 30
        term = self.shell(dimensions=(24, cols))
        text = "--x=中文中文中文中文中文中文中文abc" + "d" * 40
        term.send(text)
        want = self.expected(cols, text, 24)
        start = prompt_rows(term.wait_screen(lambda s: s.find("dddd") >= 0))[-1]
        folded = [want.row(r) for r in range(4)]
        term.wait_screen(lambda s: [s.row(start + r) for r in range(4)] == folded, what=f"folded rows {folded}")
        # Moving the cursor redraws the same rows; typed text lands at the cursor.
        term.send("\x01" + "\x06" * 4 + "宽")
        text = "--x=宽" + text[4:]
        want = self.expected(cols, text, 24)
        folded = [want.row(r) for r in range(4)]
        screen = term.wait_screen(lambda s: [s.row(start + r) for r in range(4)] == folded,
                                  what=f"folded rows {folded}")
        self.assertEqual((screen.r - start, screen.c), (0, len(PROMPT) + 1 + 4 + 2))
        term.send_control("c")
        term.wait_screen(lambda s: last_prompt(s) == PROMPT)
        self.leave(term)

    def test_ten_columns(self):
        term = self.shell(dimensions=(24, 10))
        term.send("version")
        term.wait_screen(lambda s: s.find("> orvex ve") >= 0 and s.find("rsion") == s.find("> orvex ve") + 1)
        term.send(ENTER)
        term.wait_screen(lambda s: "version: 7" in s.text().replace("\n", "") or "version:" in s.text())
        self.leave(term)


class DebugLogTest(InteractiveCase):
    def log_lines(self):
        path = os.path.join(self.sandbox.work, "keyline.log")
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return [line.split(": ", 1)[1].rstrip("\n") for line in f]

    def test_log_only_when_asked_and_appended(self):
        for value in ("TRUE", "yes"):
            term = self.shell(env={"KEYLINE_ENABLE_LOG": value})
            self.leave(term)
            self.assertIsNone(self.log_lines(), value)
        for _ in range(2):
            term = self.shell(env={"KEYLINE_ENABLE_LOG": "1"})
            term.send("version" + ENTER)
            term.wait_screen(lambda s: "Current Parvex version:" in s.text() and last_prompt(s) == PROMPT)
            self.leave(term)
        run = ["start prompt", "start reading buffer", "stop reading buffer", "stop handleSignals",
               "start reading buffer", "stop reading buffer", "stop handleSignals"]
        self.assertEqual(self.log_lines(), run + run)


class BadInputTest(InteractiveCase):
    def test_large_paste_then_ctrl_c(self):
        term = self.shell()
        chunk = "a" * 4096
        for _ in range(25):
            term.send(chunk)
            term.pump(0.02)
        term.wait_screen(lambda s: "Your console window is too small..." in s.text(), timeout=30,
                         what="the too-small message for a 100 KB line")
        term.send_control("c")
        term.send("version" + ENTER)
        term.wait_screen(lambda s: "Current Parvex version:" in s.text() and last_prompt(s) == PROMPT, timeout=30)
        self.leave(term)

    def test_invalid_utf8_is_shown_as_replacement(self):
        term = self.shell()
        term.send_bytes(b"ab\xff\xfe" + "中".encode()[:2] + b"cd")
        term.wait_screen(lambda s: last_prompt(s) is not None and last_prompt(s).startswith(f"{PROMPT} ab\ufffd")
                         and last_prompt(s).endswith("cd"))
        term.send(ENTER)
        term.wait_screen(lambda s: len(prompt_rows(s)) == 2 and last_prompt(s) == PROMPT, what="the next prompt")
        self.leave(term)

    def test_window_change_during_a_menu(self):
        term = self.shell()
        term.send("configure set --" + TAB)
        term.wait_screen(lambda s: last_prompt(s).startswith(f"{PROMPT} configure set --cli"))
        term.resize(24, 40)
        term.pump(0.3)
        term.screen_from = len(term.output)
        term.send_control("l")  # clear the screen: the frame after it starts from the top
        screen = term.wait_screen(lambda s: s.row(0).startswith(f"{PROMPT} configure set --") and s.row(1).strip())
        for r in range(1, 11):
            self.assertLessEqual(len(screen.row(r)), 40, screen.text())
        self.leave(term)

    def test_no_terminal_gives_a_clear_message(self):
        out = subprocess.run([orvex_binary(), "--interactive"], stdin=subprocess.DEVNULL, capture_output=True,
                             text=True, timeout=20, start_new_session=True, cwd=self.sandbox.work,
                             env={"HOME": self.sandbox.home, "PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
        self.assertIn("[USE_ERROR]The interactive mode needs a terminal (/dev/tty: No such device or address).",
                      out.stdout)
        self.assertNotIn(QUIT_TIP, out.stdout)


class TerminalModesTest(InteractiveCase):
    def wrapped(self):
        """The shell between two `stty -a` of the same terminal."""
        script = ('stty -a > before.txt; "$ORVEX" --interactive < /dev/null; echo "rc=$?"; '
                  'stty -a > after.txt; sleep 30')
        term = Terminal(["sh", "-c", script], sandbox=self.sandbox, standin=self.standin,
                          env={"ORVEX": os.path.realpath(orvex_binary())})
        self.addCleanup(term.close)
        term.wait_screen(lambda s: last_prompt(s) is not None, what="the prompt")
        return term

    def modes(self, name):
        with open(os.path.join(self.sandbox.work, name)) as f:
            return f.read()

    def orvex_pid(self, shell_pid):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as f:
                        fields = f.read().rsplit(")", 1)[1].split()
                except OSError:
                    continue
                if int(fields[1]) == shell_pid:
                    return int(entry)
        return None

    def check_restored(self, term, rc):
        term.wait_screen(lambda s: f"rc={rc}" in s.text(), what=f"rc={rc}")
        end = time.monotonic() + 5
        while not os.path.exists(os.path.join(self.sandbox.work, "after.txt")) and time.monotonic() < end:
            time.sleep(0.05)
        time.sleep(0.2)
        self.assertEqual(self.modes("before.txt"), self.modes("after.txt"))

    def test_modes_after_ctrl_d(self):
        term = self.wrapped()
        term.send("version" + ENTER)
        term.wait_screen(lambda s: "Current Parvex version:" in s.text() and last_prompt(s) == PROMPT)
        term.send_control("d")
        self.check_restored(term, 0)

    def test_modes_after_the_termination_signal(self):
        term = self.wrapped()
        term.send("abc")
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} abc")
        os.kill(self.orvex_pid(term.child.pid), 15)
        self.check_restored(term, 1)

    def test_modes_after_the_quit_signal(self):
        term = self.wrapped()
        os.kill(self.orvex_pid(term.child.pid), 3)
        self.check_restored(term, 0)

    def test_raw_while_editing_and_interrupt_acts_as_ctrl_c(self):
        term = self.wrapped()
        iflag, oflag, _, lflag, *_ = termios.tcgetattr(term.child.child_fd)
        self.assertFalse(lflag & (termios.ICANON | termios.ECHO | termios.ISIG))
        self.assertTrue(oflag & termios.OPOST and oflag & termios.ONLCR)  # bare line feeds still work
        self.assertFalse(iflag & termios.ICRNL)
        term.send("abc")
        term.wait_screen(lambda s: last_prompt(s) == f"{PROMPT} abc")
        os.kill(self.orvex_pid(term.child.pid), 2)
        term.wait_screen(lambda s: len(prompt_rows(s)) == 2 and last_prompt(s) == PROMPT)
        term.send_control("d")
        self.check_restored(term, 0)


if __name__ == "__main__":
    unittest.main()
