"""A small terminal model: replays what a program wrote to a pty (text,
CR, LF, cursor moves, index / reverse index, erasing, titles and colours
skipped) onto a grid of cells, wrapping as Linux terminals do: the cursor
stays on the last column until the next character, and a wide character
that does not fit the last column moves whole to the next row."""

import re
import unicodedata

_CSI = re.compile(r"\[([0-9;?]*)([\x40-\x7e])")


def char_width(ch):
    if unicodedata.combining(ch) or ord(ch) < 32 or 0x7f <= ord(ch) < 0xa0:
        return 0
    return 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1


class Screen:
    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.cells = [[" "] * cols for _ in range(rows)]
        self.r = self.c = 0
        self.wrap = False
        self.title = ""

    def _line_feed(self):
        if self.r == self.rows - 1:
            self.cells.pop(0)
            self.cells.append([" "] * self.cols)
        else:
            self.r += 1

    def _put(self, ch):
        w = char_width(ch)
        if w == 0:
            return
        if self.wrap or (w == 2 and self.c == self.cols - 1):
            self.c, self.wrap = 0, False
            self._line_feed()
        self.cells[self.r][self.c] = ch
        if w == 2:
            self.cells[self.r][self.c + 1] = ""
        self.c += w
        if self.c >= self.cols:
            self.c, self.wrap = self.cols - 1, True

    def feed(self, text):
        i = 0
        while i < len(text):
            ch = text[i]
            i += 1
            if ch == "\x1b":
                i = self._escape(text, i)
            elif ch == "\r":
                self.c, self.wrap = 0, False
            elif ch == "\n":  # the tty turns LF into CR LF (ONLCR)
                self.c, self.wrap = 0, False
                self._line_feed()
            elif ch == "\x07" or ord(ch) < 32:
                continue
            else:
                self._put(ch)
        return self

    def _escape(self, text, i):
        if i >= len(text):
            return i
        k = text[i]
        if k == "D":
            self.wrap = False
            self._line_feed()
            return i + 1
        if k == "M":
            self.wrap = False
            self.r = max(0, self.r - 1)
            return i + 1
        if k == "]":
            end = text.find("\x07", i)
            end = len(text) if end < 0 else end
            body = text[i + 1:end]
            if body.startswith("2;"):
                self.title = body[2:]
            return end + 1
        m = _CSI.match(text, i)
        if not m:
            return i + 1
        params, final = m.group(1), m.group(2)
        if final != "m":
            self.wrap = False
        nums = [int(p) for p in params.split(";") if p.isdigit()] if not params.startswith("?") else []
        n = max(1, nums[0]) if nums else 1
        if final == "A":
            self.r = max(0, self.r - n)
        elif final == "B":
            self.r = min(self.rows - 1, self.r + n)
        elif final == "C":
            self.c = min(self.cols - 1, self.c + n)
        elif final == "D":
            self.c = max(0, self.c - n)
        elif final == "H":
            self.r = (nums[0] - 1) if len(nums) == 2 else 0
            self.c = (nums[1] - 1) if len(nums) == 2 else 0
        elif final == "J":
            if params == "":
                self.cells[self.r][self.c:] = [" "] * (self.cols - self.c)
                for y in range(self.r + 1, self.rows):
                    self.cells[y] = [" "] * self.cols
            elif params == "2":
                self.cells = [[" "] * self.cols for _ in range(self.rows)]
        elif final == "K":
            self.cells[self.r][self.c:] = [" "] * (self.cols - self.c)
        return m.end()

    def row(self, r):
        return "".join(self.cells[r]).rstrip()

    def text(self):
        return "\n".join(self.row(r) for r in range(self.rows))

    def find(self, needle):
        """The first row holding `needle`, or -1."""
        for r in range(self.rows):
            if needle in self.row(r):
                return r
        return -1
