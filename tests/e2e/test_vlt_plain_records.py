"""The report files of plain folder transfers (cp -r without -u, -dryRun,
-snapshot or -crr) and of single transfers with -fr: the header records,
one full record per object (size, MD5, route, cost, status, message,
request id), the summary with the bytes and the metrics, and a failed
upload recovered from its own failed report, against moto on loopback
(boto3 as the oracle)."""
import hashlib
import os
import re

from test_vlt_records import ReportsMixin, counts
from vlt_moto_case import VltFrontCase

UPLOAD_TITLES = ("[file size, md5 value, src --> dst, cost(ms), status code, success message, request id]",
                 "[file size, src --> dst, cost(ms), status code, error code, error message, request id]")
OBJECT_TITLES = ("[object size, md5 value, src --> dst, cost(ms), status code, success message, request id]",
                 "[object size, src --> dst, cost(ms), status code, error code, error message, request id]")
METRICS = re.compile(r"^Metrics \[max cost:\d+ ms, min cost:\d+ ms, average cost:\d+\.\d\d ms, "
                     r"average tps:\d+\.\d\d, transferred size:(.*)\]$", re.M)


def done(size, md5, route, message):
    """A succeed record of a finished transfer."""
    return re.compile(re.escape(f"{size}, {md5}, {route}, cost [") + r"\d+\], status \[200\], " +
                      re.escape(f"success message [{message}], request id [") + r"[^\]]*\]$")


class PlainFolderRecordsTest(ReportsMixin, VltFrontCase):
    def assertRecords(self, out, titles, expected):
        """The succeed report begins with its titles; each expected pattern
        matches exactly one of its records, and no other task record is
        there."""
        succeed = self.records(out, "succeed")
        self.assertEqual(succeed[1], titles[0])
        tasks = [r for r in succeed if "success message [" in r]
        for pattern in expected:
            self.assertEqual(len([r for r in tasks if pattern.match(r)]), 1, (pattern.pattern, tasks))
        self.assertEqual(len(tasks), len(expected), tasks)

    def test_upload_writes_full_records_and_the_bytes(self):
        self.bucket("full-up", [])
        root = self.tree("d", {"a.txt": b"alpha", "sub/b.txt": b"beta", "sub/empty/": b""})
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", root, "vlt://full-up/p", "-r", "-f", "-vmd5", "-o=" + out)
        self.assertExit(result, 0)
        self.assertRecords(out, UPLOAD_TITLES, [
            done("5B", self.etag("full-up", "p/d/a.txt"), f"{root}/a.txt --> vlt://full-up/p/d/a.txt", "upload succeed"),
            done("4B", self.etag("full-up", "p/d/sub/b.txt"), f"{root}/sub/b.txt --> vlt://full-up/p/d/sub/b.txt",
                 "upload succeed"),
            done("0B", "n/a", f"{root} --> vlt://full-up/p/d/", "succeed"),
            done("0B", "n/a", f"{root}/sub --> vlt://full-up/p/d/sub/", "succeed"),
            done("0B", "n/a", f"{root}/sub/empty --> vlt://full-up/p/d/sub/empty/", "succeed"),
        ])
        # moto tells no bucket version: the MD5s are not stored, a warning each.
        self.assertEqual(counts(result), {"Succeed count": 5, "Failed count": 0, "Warning count": 2})
        self.assertIn("Succeed bytes: 9B/9B", self.records(out, "succeed"))
        self.assertRegex(result.stdout, r"Succeed bytes:\s+9B")
        self.assertEqual(METRICS.findall(result.stdout), ["9B"])

    def test_list_upload_writes_full_records_and_the_bytes(self):
        self.bucket("full-list", [])
        root = self.tree("m", {"a.txt": b"alpha", "sub/b.txt": b"beta"})
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", f"{root}/a.txt,{root}/sub", "vlt://full-list/p/", "-msm=1", "-r", "-f", "-o=" + out)
        self.assertExit(result, 0)
        self.assertRecords(out, UPLOAD_TITLES, [
            done("5B", "n/a", f"{root}/a.txt --> vlt://full-list/p/a.txt", "upload succeed"),
            done("4B", "n/a", f"{root}/sub/b.txt --> vlt://full-list/p/sub/b.txt", "upload succeed"),
            done("0B", "n/a", f"{root}/sub --> vlt://full-list/p/sub/", "succeed"),
        ])
        self.assertIn("Succeed bytes: 9B/9B", self.records(out, "succeed"))
        self.assertEqual(METRICS.findall(result.stdout), ["9B"])

    def test_download_writes_full_records_and_the_bytes(self):
        self.s3.create_bucket(Bucket="full-down")
        self.addCleanup(self.drop, "full-down")
        for key, body in (("p/a.txt", b"alpha"), ("p/sub/", b""), ("p/sub/b.txt", b"beta")):
            # The MD5 a download checks against.
            self.s3.put_object(Bucket="full-down", Key=key, Body=body,
                               Metadata={"md5chksum": hashlib.md5(body).hexdigest()})
        out = self.sandbox.work_path("out")
        target = self.sandbox.work_path("down")
        result = self.vlt("cp", "vlt://full-down/p", target, "-r", "-f", "-vmd5", "-o=" + out)
        self.assertExit(result, 0)
        with open(os.path.join(target, "p", "sub", "b.txt"), "rb") as f:
            self.assertEqual(f.read(), b"beta")
        self.assertRecords(out, OBJECT_TITLES, [
            done("5B", self.etag("full-down", "p/a.txt"), f"vlt://full-down/p/a.txt --> {target}/p/a.txt",
                 "download succeed"),
            done("4B", self.etag("full-down", "p/sub/b.txt"), f"vlt://full-down/p/sub/b.txt --> {target}/p/sub/b.txt",
                 "download succeed"),
            re.compile(re.escape(f"0B, n/a, vlt://full-down/p/sub/ --> {target}/p/sub, cost [") +
                       r"\d+\], status \[0\], success message \[download succeed\], request id \[\]$"),
        ])
        self.assertEqual(counts(result)["Succeed count"], 3)
        self.assertIn("Succeed bytes: 9B/9B", self.records(out, "succeed"))
        self.assertEqual(METRICS.findall(result.stdout), ["9B"])

    def test_copy_writes_full_records(self):
        self.bucket("full-src", ["p/a.txt", "p/sub/", "p/sub/b.txt"])
        self.bucket("full-dst", [])
        # A bar of objects and parts counts no bytes; one of bytes does.
        cases = (("objects", {}, None, "0B"), ("bytes", {"showBytesForCopy": "true"}, "15B/15B", "15B"))
        for name, config, succeed_bytes, transferred in cases:
            with self.subTest(name):
                self.set_vlt_config(**config)
                out = self.sandbox.work_path("out-" + name)
                dest = f"q-{name}"
                result = self.vlt("cp", "vlt://full-src/p", f"vlt://full-dst/{dest}", "-r", "-f", "-o=" + out)
                self.assertExit(result, 0)
                self.assertRecords(out, OBJECT_TITLES, [
                    done("5B", "n/a", f"vlt://full-src/{key} --> vlt://full-dst/{dest}/{key}", "copy succeed")
                    for key in ("p/a.txt", "p/sub/", "p/sub/b.txt")
                ])
                self.assertEqual(counts(result)["Succeed count"], 3)
                lines = [r for r in self.records(out, "succeed") if r.startswith("Succeed bytes: ")]
                self.assertEqual(lines, [f"Succeed bytes: {succeed_bytes}"] if succeed_bytes else [])
                self.assertEqual(METRICS.findall(result.stdout), [transferred])

    def test_a_failed_plain_upload_is_recovered_from_its_report(self):
        self.bucket("full-rec", [])
        root = self.tree("d", {"a.txt": b"alpha", "b.txt": b"beta"})
        self.set_vlt_config(maxRetryCount="0")
        self.front.faults[:] = [lambda s, h: (500, "InternalError", "Not now")
                                if s.method == "PUT" and s.key == "p/d/b.txt" else None]
        out = self.sandbox.work_path("out")
        result = self.vlt("cp", root, "vlt://full-rec/p", "-r", "-f", "-o=" + out)
        self.assertExit(result, 8)
        self.assertEqual(self.records(out, "failed")[1], UPLOAD_TITLES[1])
        failed = [r for r in self.records(out, "failed") if "error message [" in r]
        self.assertEqual(len(failed), 1, failed)
        self.assertRegex(failed[0], re.escape(f"4B, {root}/b.txt --> vlt://full-rec/p/d/b.txt, cost [") +
                         r"\d+\], status \[500\], error code \[InternalError\], error message \[Not now\], "
                         r"request id \[[^\]]*\]$")
        self.assertEqual(self.keys("full-rec"), ["p/d/", "p/d/a.txt"])
        name = next(n for n in os.listdir(out) if "_failed_report_" in n)
        task = re.fullmatch(r"cp_failed_report_\d{14}_(.+)\.txt", name).group(1)
        self.front.faults[:] = []
        result = self.vlt("cp", "-recover=" + task, "-f", "-o=" + out)
        self.assertExit(result, 0)
        self.assertEqual(self.keys("full-rec"), ["p/d/", "p/d/a.txt", "p/d/b.txt"])
        self.assertEqual(self.s3.get_object(Bucket="full-rec", Key="p/d/b.txt")["Body"].read(), b"beta")


class SingleForcedRecordTest(ReportsMixin, VltFrontCase):
    def test_single_transfers_with_fr_write_their_headers(self):
        self.bucket("full-one", ["a.txt"])
        local = self.tree("l", {"up.txt": b"upload"})
        cases = (
            ("upload", [os.path.join(local, "up.txt"), "vlt://full-one/up.txt"], UPLOAD_TITLES, "upload succeed"),
            ("download", ["vlt://full-one/a.txt", self.sandbox.work_path("a.txt")], OBJECT_TITLES, "download succeed"),
            ("copy", ["vlt://full-one/a.txt", "vlt://full-one/b.txt"], OBJECT_TITLES, "copy succeed"),
        )
        for name, urls, titles, message in cases:
            with self.subTest(name):
                out = self.sandbox.work_path("out-" + name)
                self.assertExit(self.vlt("cp", *urls, "-f", "-fr", "-o=" + out), 0)
                succeed = self.records(out, "succeed")
                self.assertEqual(succeed[1], titles[0])
                self.assertRegex(succeed[2], re.escape(f"{urls[0]} --> {urls[1]}, cost [") + r"\d+\], status \[200\], "
                                 + re.escape(f"success message [{message}], request id ["))
