"""`orvex vlt rm` against moto: single objects, versions, buckets, batches
page by page, the confirmation, the reports and bad arguments."""
import os
import unittest

from vlt_batch_case import BatchCase


class RmTest(BatchCase):
    def test_single_object_with_and_without_answer(self):
        b = self.bucket("rm-single", ["a.txt", "b.txt"])
        no = self.vlt("rm", f"vlt://{b}/a.txt", stdin="n\n")
        self.assertExit(no, 0)
        self.assertEqual(self.keys(b), ["a.txt", "b.txt"])
        yes = self.vlt("rm", f"vlt://{b}/a.txt", stdin="y\n")
        self.assertExit(yes, 0)
        self.assertIn("Delete object [a.txt] in the bucket [rm-single] successfully", yes.stdout)
        self.assertEqual(self.keys(b), ["b.txt"])

    def test_one_version_leaves_the_others(self):
        b = self.bucket("rm-version", versioned=True)
        first = self.s3.put_object(Bucket=b, Key="k", Body=b"1")["VersionId"]
        self.s3.put_object(Bucket=b, Key="k", Body=b"2")
        result = self.vlt("rm", f"vlt://{b}/k", f"-versionId={first}", "-f")
        self.assertExit(result, 0)
        versions = self.s3.list_object_versions(Bucket=b)["Versions"]
        self.assertEqual([v["VersionId"] for v in versions if v["VersionId"] == first], [])
        self.assertEqual(len(versions), 1)

    def test_bucket_delete_declined_and_done(self):
        b = self.bucket("rm-bucket")
        self.assertExit(self.vlt("rm", f"vlt://{b}", stdin="n\n"), 6)
        self.assertIn(b, [x["Name"] for x in self.s3.list_buckets()["Buckets"]])
        result = self.vlt("rm", f"vlt://{b}", "-f")
        self.assertExit(result, 0)
        self.assertIn(f"Delete bucket [{b}] successfully!", result.lines)
        self.assertNotIn(b, [x["Name"] for x in self.s3.list_buckets()["Buckets"]])

    def test_batch_over_many_pages_deletes_only_the_prefix(self):
        # 2500 keys: the service sends no NextMarker on an undelimited page,
        # so the listing must go on after each page's last key.
        b = self.bucket("rm-pages", ["keep/one"])
        keys = [f"p/{i:05d}" for i in range(2500)]
        for k in keys:
            self.s3.put_object(Bucket=b, Key=k, Body=b"")
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("rm", f"vlt://{b}/p/", "-r", "-f", f"-o={out}", timeout=300)
        self.assertExit(result, 0)
        self.assertEqual(self.keys(b), ["keep/one"])
        reports = self.reports(out)
        succeed = [lines for name, lines in reports.items() if "succeed" in name]
        self.assertEqual(len(succeed), 1, reports.keys())
        self.assertEqual(sum(1 for line in succeed[0] if "Bucket [rm-pages], key [p/" in line), 2500)
        self.assertTrue(any(line.endswith("OK count: 2500/2500") for line in succeed[0]), succeed[0][-3:])
        # The start record, the empty line it leaves, then the column names.
        self.assertEqual(succeed[0][1], "", succeed[0][:3])
        self.assertTrue(succeed[0][2].endswith("[bucket name, object key, version id, cost(ms), status code, request id]"),
                        succeed[0][:3])

    def test_batch_with_versions_removes_versions_and_markers(self):
        b = self.bucket("rm-versions", versioned=True)
        for body in (b"1", b"2"):
            self.s3.put_object(Bucket=b, Key="v/k", Body=body)
        self.s3.delete_object(Bucket=b, Key="v/k")
        self.s3.put_object(Bucket=b, Key="w/k", Body=b"x")
        self.assertExit(self.vlt("rm", f"vlt://{b}/v/", "-r", "-v", "-f"), 0)
        listed = self.s3.list_object_versions(Bucket=b)
        self.assertEqual([v["Key"] for v in listed.get("Versions", [])], ["w/k"])
        self.assertEqual(listed.get("DeleteMarkers", []), [])

    def test_batch_declined_keys_stay(self):
        b = self.bucket("rm-declined", ["d/a", "d/b", "d/c"])
        result = self.vlt("rm", f"vlt://{b}/d/", "-r", stdin="y\nn\ny\n")
        self.assertExit(result, 0)
        self.assertEqual(self.keys(b), ["d/b"])

    def test_empty_prefix_runs_nothing(self):
        b = self.bucket("rm-empty", ["x"])
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("rm", f"vlt://{b}/nothing/", "-r", "-f", f"-o={out}")
        self.assertExit(result, 0)
        self.assertIn("Warn: No task to run", result.stdout)
        self.assertEqual(self.reports(out), {})
        self.assertEqual(self.keys(b), ["x"])

    def test_bad_arguments_change_nothing(self):
        b = self.bucket("rm-bad", ["x"])
        cases = [
            (("rm", "notaurl", "-f"), 3),
            (("rm", f"vlt://{b}/x", "-f", "-payer=other"), 3),
            (("rm", f"vlt://{b}/", "-r", "-f", "-encoding-type=URL"), 3),
            (("rm", f"vlt://{b}/", "-r", "-f", "-nosuch"), 3),
            (("rm", "vlt://rm-no-such-bucket/", "-r", "-f"), 4),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                self.assertExit(self.vlt(*args), code)
        self.assertEqual(self.keys(b), ["x"])

    def test_unwritable_report_folder(self):
        b = self.bucket("rm-report", ["x"])
        blocker = os.path.join(self.sandbox.work, "file")
        with open(blocker, "w") as f:
            f.write("x")
        self.assertExit(self.vlt("rm", f"vlt://{b}/", "-r", "-f", f"-o={blocker}"), 5)
        self.assertEqual(self.keys(b), ["x"])


if __name__ == "__main__":
    unittest.main()
