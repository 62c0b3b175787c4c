"""Local names that are not UTF-8, against moto on loopback: the service
would store such a key under other bytes, so the upload of that name fails
with a line that names it, and a sync's delete phase, which would take the
stored key for a stale one, does not run."""
import os

from vlt_moto_case import VltMotoCase

BAD = b"\xff\xfe.txt"
LINE = '\\xff\\xfe.txt" is not a valid UTF-8 name'
# A report escapes its records' backslashes.
RECORDED = LINE.replace("\\", "\\\\")


class NotUtf8NamesTest(VltMotoCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(maxRetryCount="0", showProgressBar="false")
        self.local = self.sandbox.work_path("local")
        os.makedirs(self.local)
        with open(os.path.join(self.local, "ok.txt"), "w") as f:
            f.write("fine")
        with open(os.path.join(os.fsencode(self.local), BAD), "wb") as f:
            f.write(b"stray bytes")
        # A folder of such a name: its folder object and what it holds.
        os.makedirs(os.path.join(os.fsencode(self.local), b"\xff"))
        with open(os.path.join(os.fsencode(self.local), b"\xff", b"in.txt"), "w") as f:
            f.write("inside")

    def failed_lines(self, out):
        """The failed records of the run's one failed report that name a
        stray name (the records hold the local path as it is, bytes and all)."""
        [name] = [n for n in os.listdir(out) if "_failed_report_" in n]
        with open(os.path.join(out, name), encoding="utf-8", errors="surrogateescape") as f:
            return [line for line in f.read().splitlines() if "is not a valid UTF-8 name" in line]

    def test_a_folder_upload_fails_each_such_name_and_deletes_nothing(self):
        self.bucket("un-sync", ["p/stale.txt"])
        self.bucket("un-cp", [])
        cases = (
            ("sync", self.local, "vlt://un-sync/p", "-delete", "-f"),
            ("cp", self.local, "vlt://un-cp/q", "-r", "-f"),
            ("cp", self.local, "vlt://un-cp/u", "-r", "-f", "-u"),
        )
        for args in cases:
            with self.subTest(args=args):
                out = self.sandbox.work_path(f"out-{args[0]}-{len(args)}")
                result = self.vlt(*args, f"-o={out}")
                self.assertExit(result, 8)
                failed = self.failed_lines(out)
                # The file, the folder and the file inside it.
                self.assertEqual(len(failed), 3, failed)
                self.assertTrue(any(RECORDED in r for r in failed), failed)
                self.assertNotIn("objects to delete", result.stdout)
        # Only what has a UTF-8 name went up; the stale object stays, since
        # the upload did not complete.
        self.assertEqual(sorted(o["Key"] for o in self.objects("un-sync")), ["p/", "p/ok.txt", "p/stale.txt"])
        self.assertEqual(sorted(o["Key"] for o in self.objects("un-cp")),
                         ["q/local/", "q/local/ok.txt", "u/local/", "u/local/ok.txt"])

    def test_a_single_file_upload_prints_the_line(self):
        self.bucket("un-one", [])
        result = self.vlt("cp", os.fsdecode(os.path.join(os.fsencode(self.local), BAD)), "vlt://un-one/")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(LINE, result.stdout)
        self.assertEqual(self.objects("un-one"), [])


if __name__ == "__main__":
    import unittest
    unittest.main()
