"""`orvex vlt archive`: the tool's logs packed into a zip that Python's
zipfile reads back, locally (0640, folders 0750) or uploaded to moto; a
cloud URL that does not parse is refused and writes nothing."""
import io
import os
import shutil
import stat
import tempfile
import unittest
import zipfile

from harness.runner import orvex_binary, run_program
from vlt_batch_case import BatchCase


class ArchiveTest(BatchCase):
    @classmethod
    def setUpClass(cls):
        # An upload packs its zip beside the program: a copy of the program of
        # this file's own keeps that zip apart from the runs of this file on
        # other servers, which go on at the same time.
        program_dir = tempfile.mkdtemp(prefix="orvex-archive-")
        cls.addClassCleanup(shutil.rmtree, program_dir, ignore_errors=True)
        program = os.path.join(program_dir, "orvex")
        shutil.copy2(orvex_binary(), program)
        shared = os.environ.get("ORVEX_BIN")
        cls.addClassCleanup(lambda: os.environ.pop("ORVEX_BIN", None) if shared is None
                            else os.environ.__setitem__("ORVEX_BIN", shared))
        os.environ["ORVEX_BIN"] = program
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.logs = os.path.join(self.sandbox.work, "logs")
        os.makedirs(os.path.join(self.logs, "old"))
        self.set_vlt_config(sdkLogPath=os.path.join(self.logs, "vltsdk.log"),
                        utilLogPath=os.path.join(self.logs, "vltutil.log"))
        for name, text in (("vltutil.log", "now"), ("vltutil.log.1", "older"), ("old/vltutil.log.2", "oldest"),
                           ("unrelated.txt", "not a log")):
            with open(os.path.join(self.logs, name), "w") as f:
                f.write(text)

    def test_local_zip_holds_the_logs_with_their_backups(self):
        target = os.path.join(self.sandbox.work, "new", "deeper", "out")
        result = self.vlt("archive", target)
        self.assertExit(result, 0)
        zip_path = target + ".zip"
        self.assertIn(f"Succeed to archive log files to [{zip_path}]", result.lines)
        self.assertEqual(stat.S_IMODE(os.stat(zip_path).st_mode), 0o640)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(zip_path)).st_mode), 0o750)
        with zipfile.ZipFile(zip_path) as z:
            self.assertIsNone(z.testzip())
            names = set(z.namelist())
            self.assertLessEqual({"logs/vltutil.log", "logs/vltutil.log.1", "logs/old/vltutil.log.2"}, names)
            self.assertNotIn("logs/unrelated.txt", names)
            self.assertEqual(z.read("logs/old/vltutil.log.2"), b"oldest")

    def test_existing_folder_and_existing_zip(self):
        folder = os.path.join(self.sandbox.work, "dest")
        os.makedirs(folder)
        self.assertExit(self.vlt("archive", folder), 0)
        self.assertTrue(zipfile.is_zipfile(os.path.join(folder, "vltutil_log.zip")))
        old = os.path.join(self.sandbox.work, "old.zip")
        with open(old, "w") as f:
            f.write("stale")
        self.assertExit(self.vlt("archive", old), 0)
        self.assertTrue(zipfile.is_zipfile(old))

    def test_a_cloud_url_that_does_not_parse_is_refused(self):
        for word in ("vlt://", "vlt://Bad_Bucket/x"):
            with self.subTest(word=word):
                before = set(os.listdir(self.sandbox.work))
                self.assertExit(self.vlt("archive", word), 3)
                self.assertEqual(set(os.listdir(self.sandbox.work)), before)
                self.assertFalse(os.path.exists(os.path.join(os.getcwd(), "vlt:")))

    def test_upload_to_a_bucket(self):
        b = self.bucket("archive-up")
        result = self.vlt("archive", f"vlt://{b}/logs/")
        self.assertExit(result, 0)
        body = self.s3.get_object(Bucket=b, Key="logs/vltutil_log.zip")["Body"].read()
        with zipfile.ZipFile(io.BytesIO(body)) as z:
            self.assertIn("logs/vltutil.log.1", z.namelist())
        self.assertFalse(os.path.exists(self.program_zip()))

    def test_upload_with_only_a_bucket_takes_the_zip_name(self):
        b = self.bucket("archive-root")
        self.assertExit(self.vlt("archive", f"vlt://{b}"), 0)
        keys = [o["Key"] for o in self.s3.list_objects_v2(Bucket=b).get("Contents", [])]
        self.assertEqual(keys, ["vltutil_log.zip"])

    def test_a_failed_upload_keeps_the_zip(self):
        local = self.program_zip()
        self.addCleanup(lambda: os.path.exists(local) and os.remove(local))
        result = self.vlt("archive", "vlt://archive-missing-bucket/logs/")
        self.assertExit(result, 6)
        self.assertTrue(any(line.startswith("Upload failed") for line in result.lines), result.lines)
        with zipfile.ZipFile(local) as z:
            self.assertIn("logs/vltutil.log.1", z.namelist())

    def test_a_bad_option_is_refused_before_anything_is_written(self):
        local = os.path.join(self.sandbox.work, "out")
        if os.path.exists(self.program_zip()):
            os.remove(self.program_zip())
        for args in (("vlt://some-bucket/x", "-bogus"), (local, "-bogus"), (local, "extra")):
            with self.subTest(args=args):
                result = self.vlt("archive", *args)
                self.assertExit(result, 3)
                self.assertIn("Syntax 1:", result.stdout)
                self.assertFalse(any(l.startswith("Succeed to archive") for l in result.lines), result.lines)
                self.assertFalse(os.path.exists(self.program_zip()))
                self.assertFalse(os.path.exists(local + ".zip"))

    def test_a_large_log_folder_under_a_low_descriptor_limit_is_packed_whole(self):
        for i in range(200):
            with open(os.path.join(self.logs, f"vltutil.log.{i + 10}"), "w") as f:
                f.write(f"line {i}")
        target = os.path.join(self.sandbox.work, "many")
        result = run_program(["sh", "-c", 'ulimit -n 40 && exec "$0" "$@"', orvex_binary(), "vlt", "archive", target],
                             sandbox=self.sandbox, standin=self.standin, timeout=self.timeout)
        self.assertExit(result, 0)
        self.assertIn(f"Succeed to archive log files to [{target}.zip]", result.lines)
        with zipfile.ZipFile(target + ".zip") as z:
            names = set(z.namelist())
        self.assertLessEqual({f"logs/vltutil.log.{i + 10}" for i in range(200)}, names)

    def test_a_log_that_cannot_be_packed_makes_the_run_incomplete(self):
        os.mkfifo(os.path.join(self.logs, "vltutil.log.pipe"))
        target = os.path.join(self.sandbox.work, "part")
        result = self.vlt("archive", target)
        self.assertExit(result, 8)
        self.assertIn(f"Finished to archive log files to [{target}.zip], but archive some of log files failed",
                      result.lines)
        with zipfile.ZipFile(target + ".zip") as z:
            self.assertIn("logs/vltutil.log.1", z.namelist())
            self.assertNotIn("logs/vltutil.log.pipe", z.namelist())

    @staticmethod
    def program_zip():
        return os.path.join(os.path.dirname(os.environ.get("ORVEX_BIN", "")) or ".", "vltutil_log.zip")


if __name__ == "__main__":
    unittest.main()
