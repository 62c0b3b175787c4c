"""The storage tool's pages (usage, help, bad options, missing arguments,
the shell, completion) print byte for byte, exit codes included, as kept
in pages/vlt/, in both help languages and under every cloud row. A change
that is meant rewrites them: python3 vlt_pages.py --update."""
import os
import tempfile
import unittest

import vlt_pages
from harness import orvex_binary


class VltPagesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.files, cls.placeholders = vlt_pages.capture_files(orvex_binary())

    def keep_capture(self):
        """The fresh capture in a folder of its own, for a diff."""
        folder = tempfile.mkdtemp(prefix="orvex-vlt-pages-now-")
        for name, data in self.files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        return folder

    def test_every_page_prints_as_kept(self):
        kept = sorted(n for n in os.listdir(vlt_pages.PAGES_DIR) if n.endswith(".txt"))
        problems = []
        for name in sorted(set(kept) | set(self.files)):
            got = self.files.get(name)
            if name not in kept:
                # A row printing apart from the others of its file lands here too.
                problems.append(f"{name}: printed now, not kept")
                continue
            with open(os.path.join(vlt_pages.PAGES_DIR, name), "rb") as f:
                want = f.read()
            if got is None:
                problems.append(f"{name}: kept, no longer printed")
            elif got != want:
                problems.append(vlt_pages.first_difference(name, want, got))
        if problems:
            self.fail("\n".join(problems) + f"\nthe capture of now: {self.keep_capture()}")


if __name__ == "__main__":
    unittest.main()
