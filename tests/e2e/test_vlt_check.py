"""`orvex vlt check` against moto: objects laid out by boto3 are compared
by size, ETag, the md5chksum metadata and downloaded digests, one by one
and under a prefix; refused arguments compare nothing."""
import os
import unittest

from vlt_batch_case import BatchCase


class CheckTest(BatchCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        s3 = cls.s3
        for b in ("check-src", "check-dst"):
            s3.create_bucket(Bucket=b)
        for key, body, meta in (("a/b/same.txt", b"same", {"md5chksum": "m1"}),
                                ("a/b/sub/deep.txt", b"deep", {}),
                                ("a/b/differ.txt", b"abcd", {})):
            s3.put_object(Bucket="check-src", Key=key, Body=body, Metadata=meta)
        s3.put_object(Bucket="check-dst", Key="x/b/same.txt", Body=b"same", Metadata={"md5chksum": "m1"})
        s3.put_object(Bucket="check-dst", Key="x/b/sub/deep.txt", Body=b"deep")
        s3.put_object(Bucket="check-dst", Key="x/b/differ.txt", Body=b"abce")  # same size, other bytes
        s3.put_object(Bucket="check-dst", Key="flat/same.txt", Body=b"same")

    def test_single_object_by_each_criterion(self):
        cases = [
            ("a/b/same.txt", "x/b/same.txt", "-vlength", 0),
            ("a/b/same.txt", "x/b/same.txt", "-vmd5", 0),
            ("a/b/same.txt", "x/b/same.txt", "-vetag", 0),
            ("a/b/same.txt", "x/b/same.txt", "-vdownload", 0),
            ("a/b/differ.txt", "x/b/differ.txt", "-vlength", 0),
            ("a/b/differ.txt", "x/b/differ.txt", "-vetag", 6),
            ("a/b/differ.txt", "x/b/differ.txt", "-vdownload", 6),
            ("a/b/differ.txt", "x/b/differ.txt", "-vmd5", 6),
            ("a/b/same.txt", "x/b/", "-vlength", 0),     # the source name is added
            ("a/b/same.txt", "x/b/none", "-vlength", 6),
        ]
        for src, dst, flag, code in cases:
            with self.subTest(src=src, dst=dst, flag=flag):
                result = self.vlt("check", f"vlt://check-src/{src}", f"vlt://check-dst/{dst}", flag)
                self.assertExit(result, code)
                self.assertIn("Check successfully" if code == 0 else "Check failed", result.stdout)

    def test_prefix_walk_with_and_without_flat(self):
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("check", "vlt://check-src/a/b/", "vlt://check-dst/x", "-r", "-f", "-vetag", f"-o={out}")
        self.assertExit(result, 8)
        failed = [line for name, lines in self.reports(out).items() if "failed" in name for line in lines]
        records = [line for line in failed if "-->" in line and "vlt://check-src/" in line]
        self.assertEqual(len(records), 1, failed)
        self.assertIn("vlt://check-src/a/b/differ.txt --> vlt://check-dst/x/b/differ.txt", records[0])
        succeed = [line for name, lines in self.reports(out).items() if "succeed" in name for line in lines]
        matched = [line for line in succeed if "check succeed" in line]
        self.assertEqual(len(matched), 2, succeed)
        self.assertTrue(any("vlt://check-src/a/b/sub/deep.txt --> vlt://check-dst/x/b/sub/deep.txt" in line
                            for line in matched))
        flat_out = os.path.join(self.sandbox.work, "flat")
        flat = self.vlt("check", "vlt://check-src/a/b/", "vlt://check-dst/flat", "-r", "-f", "-flat", "-vlength",
                        f"-o={flat_out}")
        self.assertExit(flat, 8)  # only same.txt has a counterpart under flat/
        succeed = [line for name, lines in self.reports(flat_out).items() if "succeed" in name for line in lines]
        self.assertEqual([line.split("--> ")[1].split(",")[0] for line in succeed if "check succeed" in line],
                         ["vlt://check-dst/flat/same.txt"])

    def test_dry_run_compares_nothing(self):
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("check", "vlt://check-src/a/", "vlt://check-dst/nowhere/", "-r", "-f", "-vdownload",
                          "-dryRun", f"-o={out}")
        self.assertExit(result, 0)
        succeed = [line for name, lines in self.reports(out).items() if "succeed" in name for line in lines]
        self.assertEqual(sum("dry run done" in line for line in succeed), 3)

    def test_refused_arguments(self):
        cases = [
            (("vlt://check-src/a/b/same.txt", "vlt://check-dst/x/", "-vlength", "-vetag"),
             "Error: Invalid options, must provide only one of [vlength|vmd5|vetag|vdownload]"),
            (("vlt://check-src/a/b/same.txt", "vlt://check-dst/x/"),
             "Error: Invalid options, must provide only one of [vlength|vmd5|vetag|vdownload]"),
            (("/tmp/local", "vlt://check-dst/x/", "-vlength"), "Error: Missing a valid cloud_url"),
            (("vlt://check-src/", "vlt://check-dst/x/", "-vlength"), "Error: The source object key is empty!"),
            (("vlt://check-src/a", "vlt://check-dst/x/", "-vlength", "-threshold=abc"),
             "Error: The threshold [abc] is not well-formed"),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                result = self.vlt("check", *args)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)


if __name__ == "__main__":
    unittest.main()
