"""The tool's own shell against moto's S3 server: each line is a run of its
own, so a command typed again counts only what that line did."""
import os
import unittest

from vlt_moto_case import VltMotoCase

SUMMARY = r"Succeed count:\s+(\d+)\s+Failed count:\s+(\d+)"
CLEARED = r"Succeed files is: +(\d+) +Failed files is: +(\d+)"


class ShellCountersTest(VltMotoCase):
    def shell(self):
        term = self.terminal("vlt", timeout=60)
        term.expect_exact("-->")
        return term

    def counts(self, term, line, summary):
        term.sendline(line)
        term.expect(summary)
        found = (int(term.child.match.group(1)), int(term.child.match.group(2)))
        term.expect_exact("-->")
        return found

    def test_a_batch_typed_again_counts_its_own_objects(self):
        self.bucket("shell-two", ["a", "b"])
        self.bucket("shell-three", ["a", "b", "c"])
        term = self.shell()
        self.assertEqual(self.counts(term, "rm vlt://shell-two -r -f", SUMMARY), (2, 0))
        self.assertEqual(self.counts(term, "rm vlt://shell-three -r -f", SUMMARY), (3, 0))
        self.assertEqual(self.objects("shell-two"), [])
        self.assertEqual(self.objects("shell-three"), [])

    def test_a_clear_typed_again_counts_its_own_files(self):
        records = os.path.join(self.sandbox.work, "cp", "upload")
        os.makedirs(records)
        term = self.shell()
        for files in (2, 3):
            for i in range(files):
                with open(os.path.join(records, f"{files}-{i}.txt"), "w") as f:
                    f.write("not xml")
            line = f"clear {os.path.join(self.sandbox.work, 'cp')} -u"
            self.assertEqual(self.counts(term, line, CLEARED), (files, 0), files)
            self.assertEqual(os.listdir(records), [])


if __name__ == "__main__":
    unittest.main()
