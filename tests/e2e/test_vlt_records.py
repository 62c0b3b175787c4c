"""The records, counts and lines of folder transfers read back from the
report files a run writes (-o): warning records naming their object,
folder objects skipped, dry-run and archived in the right order, no folder
objects (nor questions for them) with -disableDirObject, and cross-region
copies with their MD5 column, against moto on loopback (boto3 as the
oracle)."""
import hashlib
import os
import re

from vlt_moto_case import VltFrontCase, VltTwoRegionCase


class ReportsMixin:
    def records(self, out, kind):
        """The records of the one report of `kind` (succeed, failed, warning)."""
        names = [n for n in os.listdir(out) if f"_{kind}_report_" in n]
        self.assertEqual(len(names), 1, os.listdir(out))
        with open(os.path.join(out, names[0])) as f:
            return [line.split("ZZ ", 1)[1] for line in f.read().splitlines() if "ZZ " in line]

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def etag(self, bucket, key):
        return self.s3.head_object(Bucket=bucket, Key=key)["ETag"].strip('"')

    def tree(self, name, files):
        """A local folder `name` holding `files` (relative path -> bytes) and
        the folders named with a trailing "/"."""
        root = self.sandbox.work_path(name)
        for rel, body in files.items():
            path = os.path.join(root, rel)
            if rel.endswith("/"):
                os.makedirs(path, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(body)
        return root


def counts(result):
    """The summary's counts by label."""
    return {label: int(n) for label, n in re.findall(r"(\w[\w ]*? count):\s+(\d+)", result.stdout)}


class FolderUploadRecordsTest(ReportsMixin, VltFrontCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(signature="v4")

    def test_warning_records_name_their_object(self):
        self.bucket("rec-warn", [])
        root = self.tree("d", {"a.txt": b"alpha"})
        out = self.sandbox.work_path("out")
        # moto tells no bucket version: the MD5 is not stored, a warning.
        result = self.vlt("cp", root, "vlt://rec-warn/p", "-r", "-f", "-u", "-vmd5", "-o=" + out)
        self.assertExit(result, 0)
        self.assertEqual(
            [r for r in self.records(out, "warning") if "warn message [" in r],
            [f"5B, {root}/a.txt --> vlt://rec-warn/p/d/a.txt, warn message [Bucket [rec-warn] cannot support "
             "setObjectMetadata interface - so skip set object md5]"])
        self.assertEqual(counts(result)["Warning count"], 1)

    def test_folder_download_warning_names_the_object(self):
        self.bucket("rec-dwarn", [])
        # No md5chksum, and a tag that is no MD5: nothing to check against.
        self.put_in_parts("rec-dwarn", "p/a.txt", b"hello")
        out = self.sandbox.work_path("out")
        target = self.sandbox.work_path("down")
        result = self.vlt("cp", "vlt://rec-dwarn/p", target, "-r", "-f", "-vmd5", "-o=" + out)
        self.assertExit(result, 0)
        warnings = [r for r in self.records(out, "warning") if "warn message [" in r]
        self.assertEqual(warnings, [f"5B, vlt://rec-dwarn/p/a.txt --> {target}/p/a.txt, warn message [Cannot get the "
                                    "valid md5 value of key [p/a.txt] in bucket [rec-dwarn] to check]"])

    def test_update_skips_existing_folder_objects_with_a_record_each(self):
        self.bucket("rec-up", [])
        root = self.tree("d", {"a.txt": b"alpha", "sub/b.txt": b"beta"})
        self.assertExit(self.vlt("cp", root, "vlt://rec-up/p", "-r", "-f"), 0)
        # One new file, so that the succeed report is kept.
        self.tree("d", {"c.txt": b"gamma"})
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", root, "vlt://rec-up/p", "-r", "-f", "-u", "-o=" + out)
        self.assertExit(result, 0)
        self.assertEqual(counts(result), {"OK count": 5, "Failed count": 0, "Succeed count": 1, "Skip count": 4})
        skips = sorted(r for r in self.records(out, "succeed") if "skip since the source is not changed" in r)
        self.assertEqual(skips, sorted([
            f"0B, n/a, {root} --> vlt://rec-up/p/d/, n/a, n/a, success message [skip since the source is not changed], n/a",
            f"0B, n/a, {root}/sub --> vlt://rec-up/p/d/sub/, n/a, n/a, success message [skip since the source is not "
            "changed], n/a",
            f"5B, n/a, {root}/a.txt --> vlt://rec-up/p/d/a.txt, n/a, n/a, success message [skip since the source is not "
            "changed], n/a",
            f"4B, n/a, {root}/sub/b.txt --> vlt://rec-up/p/d/sub/b.txt, n/a, n/a, success message [skip since the source "
            "is not changed], n/a",
        ]))

    def test_update_puts_missing_folder_objects_and_fails_an_unknown_status(self):
        self.bucket("rec-new", [])
        root = self.tree("d", {"a.txt": b"alpha", "sub/": b""})
        self.front.faults[:] = [lambda s, h: (503, "ServiceUnavailable", "Busy")
                                if s.method == "HEAD" and s.key == "p/d/sub/" else None]
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", root, "vlt://rec-new/p", "-r", "-f", "-u", "-o=" + out)
        self.assertExit(result, 8)
        self.assertEqual(self.keys("rec-new"), ["p/d/", "p/d/a.txt"])
        self.assertIn(f"0B, {root}/sub --> vlt://rec-new/p/d/sub/, n/a, n/a, n/a, error message [skip since the status "
                      "of source is unknown], n/a", self.records(out, "failed"))
        put = [r for r in self.records(out, "succeed") if r.startswith(f"0B, n/a, {root} --> vlt://rec-new/p/d/, cost [")]
        self.assertEqual(len(put), 1, self.records(out, "succeed"))
        self.assertRegex(put[0], r", status \[200\], success message \[succeed\], request id \[")

    def test_dry_run_counts_and_records_folders(self):
        self.bucket("rec-dry", [])
        root = self.tree("d", {"a.txt": b"alpha", "sub/b.txt": b"beta", "sub/deep/": b""})
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", root, "vlt://rec-dry/p", "-r", "-f", "-dryRun", "-o=" + out)
        self.assertExit(result, 0)
        # Two files and three folders.
        self.assertEqual(counts(result), {"Succeed count": 5, "Failed count": 0})
        dry = [r for r in self.records(out, "succeed") if r.startswith("0B, n/a, ") and "[dry run done]" in r]
        self.assertEqual(sorted(dry), sorted(
            f"0B, n/a, {path} --> vlt://rec-dry/{key}, n/a, n/a, success message [dry run done], n/a"
            for path, key in ((root, "p/d/"), (root + "/sub", "p/d/sub/"), (root + "/sub/deep", "p/d/sub/deep/"))))
        self.assertEqual(self.keys("rec-dry"), [])

    def test_download_dry_run_and_update_visit_folder_keys(self):
        self.bucket("rec-dkeys", ["p/a.txt"])
        self.s3.put_object(Bucket="rec-dkeys", Key="p/sub/", Body=b"")  # a folder object holds nothing
        target = self.sandbox.work_path("down")
        os.makedirs(target)
        cases = (
            ("-dryRun", {"Succeed count": 2, "Failed count": 0}, "success message [dry run done]"),
            ("-u", {"OK count": 2, "Failed count": 0, "Succeed count": 1, "Skip count": 1},
             "success message [skip since the source is not changed]"),
        )
        for option, want, message in cases:
            with self.subTest(option=option):
                if option == "-u":
                    os.makedirs(os.path.join(target, "p", "sub"))
                out = self.sandbox.work_path("out" + option)
                result = self.vlt("cp", "vlt://rec-dkeys/p", target, "-r", "-f", option, "-o=" + out)
                self.assertExit(result, 0)
                self.assertEqual(counts(result), want)
                self.assertIn(f"0B, n/a, vlt://rec-dkeys/p/sub/ --> {target}/p/sub, n/a, n/a, {message}, n/a",
                              self.records(out, "succeed"))

    def test_a_folder_is_archived_only_once_its_object_is_put(self):
        self.bucket("rec-arc", [])
        root = self.tree("d", {"a.txt": b"alpha", "kept/": b"", "moved/": b""})
        arc = self.sandbox.work_path("arc")
        self.front.faults[:] = [lambda s, h: (500, "InternalError", "No folder here")
                                if s.method == "PUT" and s.key == "p/d/kept/" else None]
        self.set_vlt_config(maxRetryCount="0")
        result = self.vlt("cp", root, "vlt://rec-arc/p", "-r", "-f", "-u", "-arcDir=" + arc)
        self.assertExit(result, 8)
        self.assertIn("Waitting for clean up archive surplus", result.stdout)
        self.assertFalse(os.path.exists(os.path.join(arc, "d", "kept")))
        self.assertTrue(os.path.isdir(os.path.join(arc, "d", "moved")))
        self.assertTrue(os.path.isfile(os.path.join(arc, "d", "a.txt")))
        self.assertFalse(os.path.exists(root))
        log = self.tool_log()
        self.assertIn(f"Start archive file [{root}/a.txt]", log)
        self.assertIn(f"Start archive folder [{root}/moved]", log)
        self.assertNotIn(f"Start archive folder [{root}/kept]", log)

    def test_plain_upload_logs_archiving_and_shows_the_clean_up(self):
        self.bucket("rec-parc", [])
        root = self.tree("d", {"sub/a.txt": b"alpha"})
        arc = self.sandbox.work_path("arc")
        result = self.vlt("cp", root, "vlt://rec-parc/p", "-r", "-f", "-arcDir=" + arc)
        self.assertExit(result, 0)
        self.assertIn("Waitting for clean up archive surplus", result.stdout)
        self.assertFalse(os.path.exists(root))
        log = self.tool_log()
        self.assertIn(f"Start archive file [{root}/sub/a.txt]", log)
        self.assertIn(f"Start archive folder [{root}/sub]", log)

    def test_disable_dir_object_puts_no_folder_and_asks_for_files_only(self):
        root = self.tree("d", {"a.txt": b"alpha", "sub/b.txt": b"beta", "sub/empty/": b""})
        cases = (
            ("forced", ["-f"], None),
            ("asked", [], "y\ny\n"),
            ("by object", ["-f", "-u"], None),
        )
        for name, options, answers in cases:
            with self.subTest(name):
                bucket = "rec-nodir-" + name.replace(" ", "")
                self.bucket(bucket, [])
                result = self.vlt("cp", root, f"vlt://{bucket}/p", "-r", "-disableDirObject", *options, stdin=answers)
                self.assertExit(result, 0)
                self.assertNotIn("Do you want upload folder", result.stdout)
                self.assertEqual(self.keys(bucket), ["p/d/a.txt", "p/d/sub/b.txt"])
                self.assertEqual(counts(result), {"Succeed count": 2, "Failed count": 0})


class CrossRegionRecordsTest(ReportsMixin, VltTwoRegionCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(signature="v4")
        self.use_far_region()
        self.set_vlt_config(signatureCrr="v4")

    def far_bucket(self, name, objects):
        self.far_s3.create_bucket(Bucket=name)
        for key, body in objects.items():
            self.far_s3.put_object(Bucket=name, Key=key, Body=body)

        def drop():
            for o in self.far_s3.list_objects(Bucket=name).get("Contents", []):
                self.far_s3.delete_object(Bucket=name, Key=o["Key"])
            self.far_s3.delete_bucket(Bucket=name)
        self.addCleanup(drop)

    def test_folder_copy_records_copy_done_with_the_md5_of_the_bytes(self):
        self.far_bucket("rec-far", {"p/a.txt": b"alpha", "p/sub/": b"", "p/sub/b.txt": b"beta"})
        self.bucket("rec-near", [])
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", "vlt://rec-far/p", "vlt://rec-near/q", "-r", "-f", "-crr", "-vmd5", "-o=" + out)
        self.assertExit(result, 0)
        self.assertEqual(self.keys("rec-near"), ["q/p/a.txt", "q/p/sub/", "q/p/sub/b.txt"])
        done = {r.split(" --> ")[0].rsplit(", ", 1)[1]: r for r in self.records(out, "succeed") if "success message [" in r}
        self.assertEqual(len(done), 3, done)
        for key, size in (("p/a.txt", "5B"), ("p/sub/", "0B"), ("p/sub/b.txt", "4B")):
            record = done[f"vlt://rec-far/{key}"]
            dest = "q/" + key
            md5 = self.etag("rec-near", dest)
            self.assertEqual(md5, hashlib.md5(self.s3.get_object(Bucket="rec-near", Key=dest)["Body"].read()).hexdigest())
            self.assertTrue(record.startswith(f"{size}, {md5}, vlt://rec-far/{key} --> vlt://rec-near/{dest}, cost ["),
                            record)
            self.assertRegex(record, r", success message \[copy done\], request id \[")
        self.assertEqual(counts(result), {"Succeed count": 3, "Failed count": 0, "Warning count": 3})
        # The MD5 is not stored (no bucket version): one warning per object, named.
        self.assertIn("5B, vlt://rec-far/p/a.txt --> vlt://rec-near/q/p/a.txt, warn message [Bucket [rec-near] cannot "
                      "support setObjectMetadata interface - so skip set object md5]", self.records(out, "warning"))

    def test_single_copy_line_shows_the_md5(self):
        self.far_bucket("rec-far1", {"a.txt": b"alpha"})
        self.bucket("rec-near1", [])
        result = self.vlt("cp", "vlt://rec-far1/a.txt", "vlt://rec-near1/b.txt", "-crr", "-vmd5")
        self.assertExit(result, 0)
        md5 = self.etag("rec-near1", "b.txt")
        lines = [l for l in result.lines if l.startswith("Copy successfully, ")]
        self.assertEqual(len(lines), 1, result.lines)
        self.assertTrue(lines[0].startswith(f"Copy successfully, 5B, {md5}, vlt://rec-far1/a.txt --> "
                                            "vlt://rec-near1/b.txt, cost ["), lines[0])
        # Without -vmd5 the column says so.
        result = self.vlt("cp", "vlt://rec-far1/a.txt", "vlt://rec-near1/c.txt", "-crr")
        self.assertExit(result, 0)
        self.assertTrue(any(l.startswith("Copy successfully, 5B, n/a, vlt://rec-far1/a.txt --> vlt://rec-near1/c.txt")
                            for l in result.lines), result.lines)

    def test_folder_copy_update_and_dry_run_across_regions(self):
        self.far_bucket("rec-far2", {"p/a.txt": b"alpha", "p/b.txt": b"beta"})
        self.bucket("rec-near2", [])
        out = self.sandbox.work_path("dry")
        result = self.vlt("cp", "vlt://rec-far2/p", "vlt://rec-near2/q", "-r", "-f", "-crr", "-dryRun", "-o=" + out)
        self.assertExit(result, 0)
        self.assertEqual(counts(result), {"Succeed count": 2, "Failed count": 0})
        self.assertEqual(self.keys("rec-near2"), [])
        self.assertExit(self.vlt("cp", "vlt://rec-far2/p", "vlt://rec-near2/q", "-r", "-f", "-crr"), 0)
        out = self.sandbox.work_path("again")
        result = self.vlt("cp", "vlt://rec-far2/p", "vlt://rec-near2/q", "-r", "-f", "-crr", "-u", "-o=" + out)
        self.assertExit(result, 0)
        self.assertEqual(counts(result), {"OK count": 2, "Failed count": 0, "Succeed count": 0, "Skip count": 2})
