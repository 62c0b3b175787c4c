"""`orvex vlt check` against moto: objects laid out by boto3 are compared
by size, ETag, the md5chksum metadata and downloaded digests, one by one
and under a prefix; refused arguments compare nothing; the transfer options
check has no use for are accepted and ignored; objects stored with a
customer key are read with that key."""
import base64
import hashlib
import os
import unittest

from vlt_moto_case import VltFrontCase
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
        # Sums of "same" as this tool writes them and as another tool does.
        digest = hashlib.md5(b"same").digest()
        for bucket, key, text in (("check-src", "sums/same.txt", base64.b64encode(digest).decode()),
                                  ("check-dst", "sums/same.txt", digest.hex()),
                                  ("check-src", "sums/other.txt", base64.b64encode(hashlib.md5(b"sane").digest()).decode()),
                                  ("check-dst", "sums/other.txt", digest.hex())):
            s3.put_object(Bucket=bucket, Key=key, Body=b"same", Metadata={"md5chksum": text})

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
            ("sums/same.txt", "sums/same.txt", "-vmd5", 0),  # one digest, spelled two ways
            ("sums/other.txt", "sums/other.txt", "-vmd5", 6),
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

    def test_transfer_options_are_accepted_and_ignored(self):
        ignored = ["-p=3", "-include=*.x", "-exclude=*.txt", "-ps=1MB", "-acl=private", "-meta=a:b",
                   "-timeRange=20990101000000-*", "-sc=COLD", "-cpd=/nonexistent", "-arcDir=/nonexistent",
                   "-tempFileDir=/nonexistent", "-vsha256", "-link", "-at", "-disableDirObject", "-mf",
                   "-strict-url", "-last-modify-only", "-copy-metadata"]
        single = self.vlt("check", "vlt://check-src/a/b/same.txt", "vlt://check-dst/x/b/same.txt", "-vlength",
                          *ignored)
        self.assertExit(single, 0)
        self.assertIn("Check successfully", single.stdout)
        out = os.path.join(self.sandbox.work, "out")
        walk = self.vlt("check", "vlt://check-src/a/b/", "vlt://check-dst/x", "-r", "-f", "-vetag", f"-o={out}",
                        *ignored)
        self.assertExit(walk, 8)  # every object compared, the filters notwithstanding
        succeed = [line for name, lines in self.reports(out).items() if "succeed" in name for line in lines]
        self.assertEqual(sum("check succeed" in line for line in succeed), 2, succeed)
        shown = self.vlt("help", "check")
        self.assertExit(shown, 0)
        self.assertIn("-p=1", shown.stdout)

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
            (("vlt://check-src/a/b/same.txt", "vlt://check-dst/x/", "-vlength", "-u"),
             "Error: flag provided but not defined: -u"),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                result = self.vlt("check", *args)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)


def b64(data):
    return base64.b64encode(data).decode()


KEY = bytes(range(32))
KEY_B64, KEY_MD5 = b64(KEY), b64(hashlib.md5(KEY).digest())
SSE_C = "x-amz-server-side-encryption-customer-"


class CheckCustomerKeyTest(VltFrontCase):
    """Objects stored with a customer key. moto keeps no such key, so the
    front plays the server: a HEAD or GET of those objects without the
    right key headers is refused, and every request's headers are kept."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        for bucket, key in (("ssec-src", "d/o.bin"), ("ssec-dst", "d/o.bin")):
            cls.s3.create_bucket(Bucket=bucket)
            cls.s3.put_object(Bucket=bucket, Key=key, Body=b"sealed", SSECustomerAlgorithm="AES256",
                              SSECustomerKey=KEY_B64, SSECustomerKeyMD5=KEY_MD5)

    def setUp(self):
        super().setUp()
        self.set_vlt_config(signature="v4", showProgressBar="false")
        self.reads = []

        def customer_key(sent, headers):
            if sent.method not in ("HEAD", "GET") or not sent.key:
                return None
            given = {name: headers.get(SSE_C + name) for name in ("algorithm", "key", "key-MD5")}
            self.reads.append((sent.method, sent.bucket, given))
            if given != {"algorithm": "AES256", "key": KEY_B64, "key-MD5": KEY_MD5}:
                return 400, "InvalidRequest", "The object was stored using a customer-provided key"
            return None

        self.front.faults.append(customer_key)

    def test_the_key_goes_on_every_read(self):
        key = ["-sSec=AES256", f"-sSecKey={KEY_B64}"]
        cases = [
            ("-vlength", key, ["HEAD", "HEAD"]),
            ("-vetag", key + [f"-sSecKeyMd5={KEY_MD5}"], ["HEAD", "HEAD"]),
            ("-vdownload", key, ["HEAD", "HEAD", "GET", "GET"]),
        ]
        for flag, options, methods in cases:
            with self.subTest(flag=flag):
                self.reads.clear()
                result = self.vlt("check", "vlt://ssec-src/d/o.bin", "vlt://ssec-dst/d/", flag, *options)
                self.assertExit(result, 0)
                self.assertIn("Check successfully", result.stdout)
                self.assertEqual(sorted(m for m, _, _ in self.reads), sorted(methods), self.reads)
                self.assertEqual({b for _, b, _ in self.reads}, {"ssec-src", "ssec-dst"})

    def test_a_prefix_walk_reads_with_the_key(self):
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("check", "vlt://ssec-src/d/", "vlt://ssec-dst/d/", "-r", "-f", "-flat", "-vdownload",
                          "-sSec=AES256", f"-sSecKey={KEY_B64}", f"-o={out}")
        self.assertExit(result, 0)
        self.assertEqual(sorted((m, b) for m, b, _ in self.reads),
                         [("GET", "ssec-dst"), ("GET", "ssec-src"), ("HEAD", "ssec-dst")])

    def test_without_the_key_the_server_refuses(self):
        for options in ([], [f"-sSecKey={KEY_B64}"]):  # a key without -sSec is not sent
            with self.subTest(options=options):
                result = self.vlt("check", "vlt://ssec-src/d/o.bin", "vlt://ssec-dst/d/o.bin", "-vlength", *options)
                self.assertExit(result, 6)
                self.assertIn("Check failed", result.stdout)

    def test_the_key_is_never_written_down(self):
        self.set_vlt_config(sdkLogLevel="DEBUG")
        result = self.vlt("check", "vlt://ssec-src/d/o.bin", "vlt://ssec-dst/d/o.bin", "-vlength", "-sSec=AES256",
                          f"-sSecKey={KEY_B64}")
        self.assertExit(result, 0)
        self.assertNotIn(KEY_B64, result.stdout + result.stderr)
        for folder, _, names in os.walk(self.sandbox.home):
            for name in names:
                with open(os.path.join(folder, name), "rb") as f:
                    self.assertNotIn(KEY_B64.encode(), f.read(), os.path.join(folder, name))
        self.assertIn("-sSecKey=xxx", self.tool_log())


if __name__ == "__main__":
    unittest.main()
