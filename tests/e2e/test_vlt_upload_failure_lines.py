"""What `orvex vlt cp` prints when an upload of a list or of a folder fails
in part: the failures' lines come before the run's summary, the files that
could go up still do, and the run ends with a failure."""
import os

from vlt_moto_case import VltMotoCase

# A name as long as a file system takes; enough of them nested make a path
# longer than the system opens.
LONG_NAME = "d" * 255


class UploadFailureLinesTest(VltMotoCase):
    def summary_start(self, lines):
        return next(i for i, line in enumerate(lines) if line.startswith("Succeed count:"))

    def test_failed_list_entries_come_before_the_summary(self):
        self.bucket("lines-list", [])
        kept = self.sandbox.write("kept.txt", "kept")
        missing = self.sandbox.work_path("missing")
        f1, f2 = self.sandbox.work_path("f1"), self.sandbox.work_path("f2")
        os.makedirs(f1)
        os.makedirs(f2)
        no_r = "Error: Must pass -r to upload folder [{}]!".format
        gone = f"Error: Gte file [{missing}] status faied, [lstat {missing}: No such file or directory]"
        note = ("Upload file list failed large than max print size [2]. Please checkout the failed records file "
                "to lookup all failed message.")
        cases = [
            ("two failed entries", [missing, kept, f1], [gone, no_r(f1)]),
            ("three: the first two and the note", [f1, kept, missing, f2], [no_r(f1), gone, note, ""]),
        ]
        for name, entries, shown in cases:
            with self.subTest(name):
                result = self.vlt("cp", ",".join(entries), "vlt://lines-list/", "-msm=1", "-f")
                self.assertExit(result, 8)
                at = self.summary_start(result.lines)
                self.assertEqual(result.lines[at - len(shown):at], shown, result.stdout)
        self.assertEqual(sorted(o["Key"] for o in self.objects("lines-list")), ["kept.txt"])

    def test_a_folder_walk_that_fails_is_named_before_the_summary(self):
        # A path longer than the system opens fails the walk below it.
        self.bucket("lines-walk", [])
        root = self.sandbox.work_path("tree")
        self.sandbox.write("tree/top.txt", "top")
        fd = os.open(root, os.O_RDONLY | os.O_DIRECTORY)
        try:
            for _ in range(17):
                os.mkdir(LONG_NAME, dir_fd=fd)
                inner = os.open(LONG_NAME, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
                os.close(fd)
                fd = inner
        finally:
            os.close(fd)
        self.set_vlt_config(memoryEconomicalScanForUpload="false")
        result = self.vlt("cp", root, "vlt://lines-walk/", "-r", "-f")
        self.assertExit(result, 8)
        at = self.summary_start(result.lines)
        failed = [i for i, line in enumerate(result.lines)
                  if line.startswith(f"Error: List local files in local folder [{root}] failed, ")]
        self.assertEqual(len(failed), 1, result.stdout)
        self.assertLess(failed[0], at, result.stdout)
        self.assertIn("tree/top.txt", [o["Key"] for o in self.objects("lines-walk")])

    def test_an_access_time_rule_the_settings_refuse_fails_the_run(self):
        # The folder-wide access-time rule needs the sequential walk: without
        # it nothing goes up, and the run must say so and fail.
        self.bucket("lines-at", [])
        root = self.sandbox.work_path("at")
        self.sandbox.write("at/a.txt", "a")
        self.set_vlt_config(memoryEconomicalScanForUpload="false")
        # A key the file has only when the user adds it.
        with open(self.sandbox.home_path(".vltutilconfig"), "a") as f:
            f.write("accessTimeAccordingFolders=true\n")
        result = self.vlt("cp", root, "vlt://lines-at/", "-r", "-f", "-at", "-timeRange=*-*")
        self.assertExit(result, 3)  # InvalidArgsError
        self.assertIn("Error: use the -at option, must set memoryEconomicalScanForUpload value true in config file",
                      result.lines, result.stdout)
        self.assertEqual(self.objects("lines-at"), [])


if __name__ == "__main__":
    import unittest
    unittest.main()
