"""The progress bar of `orvex vlt` on a terminal: coloured only when the
configuration asks for it with colorfulProgress=true."""
import re

from vlt_moto_case import VltMotoCase

GREEN_BAR = "\x1b[32m"


class ProgressColourTest(VltMotoCase):
    def set_colour(self, on):
        path = self.sandbox.home_path(".vltutilconfig")
        with open(path) as f:
            text = re.sub(r"^colorfulProgress=.*\n", "", f.read(), flags=re.M)
        if on:
            text += "colorfulProgress=true\n"
        with open(path, "w") as f:
            f.write(text)

    def test_the_bar_is_coloured_only_when_the_configuration_says_so(self):
        for on in (True, False):
            with self.subTest(colorfulProgress=on):
                self.set_colour(on)
                bucket = "colour-on" if on else "colour-off"
                self.bucket(bucket, ["a.txt", "b.txt", "c.txt"])
                term = self.terminal("vlt", "rm", f"vlt://{bucket}", "-r", "-f", timeout=60)
                # Three objects deleted fill the bar, green when coloured.
                term.expect(r"100\.00% tps:\d+\.\d+ 3/3")
                self.assertEqual(term.wait_exit(timeout=60), 0)
                self.assertEqual(GREEN_BAR in term.output, on, term.output[-500:])
