"""`auto-complete on|off` edits the bash start-up file in HOME: one
"complete -C" line added and removed, every other byte kept, and a real bash
reading the file has the completion registered."""
import os
import subprocess
import unittest

from harness import OrvexTestCase
from harness.runner import orvex_binary


class AutoCompleteTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        # Agree to the first-use privacy question once.
        self.assertExit(self.orvex("version", stdin="y\n"), 0)

    def bashrc(self):
        return self.sandbox.read(self.sandbox.home_path(".bashrc")).decode()

    def completion_of_real_bash(self):
        env = {"HOME": self.sandbox.home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "dumb"}
        out = subprocess.run(["bash", "-i", "-c", "complete -p orvex"], env=env, capture_output=True,
                             text=True, timeout=30)
        return out.stdout.strip()

    def test_on_and_off_keep_the_rest_of_the_file(self):
        original = "# my settings\nexport EDITOR=vi\n\nalias ll='ls -l'\n"
        self.sandbox.write(self.sandbox.home_path(".bashrc"), original)
        self.sandbox.write(self.sandbox.home_path(".bashrc.bck"), "a backup of my own")
        line = f"complete -C {os.path.realpath(orvex_binary())} orvex"

        on = self.orvex("auto-complete", "on")
        self.assertIn("Autocomplete (bash only) turned on.", on.stdout)
        self.assertEqual(self.bashrc(), original + "\n" + line + "\n")
        # bash shows the command quoted.
        self.assertEqual(self.completion_of_real_bash(), f"complete -C '{os.path.realpath(orvex_binary())}' orvex")

        again = self.orvex("auto-complete", "on")
        self.assertIn("[USE_ERROR]Autocomplete is already on.", again.stdout)
        self.assertEqual(self.bashrc(), original + "\n" + line + "\n")

        off = self.orvex("auto-complete", "OFF")
        self.assertIn("Autocomplete turned off.", off.stdout)
        self.assertEqual(self.bashrc(), original)
        self.assertEqual(self.completion_of_real_bash(), "")
        # The user's own file beside it is untouched and nothing is left over.
        self.assertEqual(self.sandbox.read(self.sandbox.home_path(".bashrc.bck")), b"a backup of my own")
        self.assertEqual(sorted(n for n in os.listdir(self.sandbox.home) if n.startswith(".bash")),
                         [".bashrc", ".bashrc.bck"])

    def test_without_a_startup_file_nothing_is_created(self):
        on = self.orvex("auto-complete", "on")
        self.assertIn("[USE_ERROR]Failed to turn on autocomplete. Only bash is supported.", on.stdout)
        off = self.orvex("auto-complete", "off")
        self.assertIn("[USE_ERROR]First run `orvex auto-complete on` to turn on autocomplete.", off.stdout)
        self.assertFalse([n for n in os.listdir(self.sandbox.home) if n.startswith((".bash", ".profile"))])

    def test_options_are_refused(self):
        self.sandbox.write(self.sandbox.home_path(".profile"), "p\n")
        result = self.orvex("auto-complete", "on", "--x=1")
        self.assertIn("[USE_ERROR]Invalid parameter: x", result.stdout)
        self.assertEqual(self.sandbox.read(self.sandbox.home_path(".profile")), b"p\n")


if __name__ == "__main__":
    unittest.main()
