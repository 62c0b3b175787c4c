"""download end to end: one object from a signed URL that boto3 made,
against moto's S3 server on loopback (or the gateway, see store_server),
with no credentials of the tool's
own; the query never shows in the output and a failure leaves the old
file whole."""
import base64
import hashlib
import os
import re

from harness import OrvexTestCase
from store_server import ON_RGW, per_server, store_server

BUCKET = "download-bucket"


class DownloadTest(OrvexTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.moto = store_server()
        cls.s3 = cls.moto.client()
        cls.s3.create_bucket(Bucket=BUCKET)
        cls.s3.put_object(Bucket=BUCKET, Key="dir/a b.txt", Body=b"hello world")
        cls.s3.put_object(Bucket=BUCKET, Key="checked.txt", Body=b"checked",
                          Metadata={"md5chksum": hashlib.md5(b"checked").hexdigest()})
        # The sum as another tool writes it: the Base64 of the digest.
        cls.s3.put_object(Bucket=BUCKET, Key="spelled.txt", Body=b"spelled",
                          Metadata={"md5chksum": base64.b64encode(hashlib.md5(b"spelled").digest()).decode()})
        cls.s3.put_object(Bucket=BUCKET, Key="lying.txt", Body=b"not what it claims",
                          Metadata={"md5chksum": hashlib.md5(b"other").hexdigest()})
        # A multipart upload's tag ("-1") is no MD5 of the content.
        started = cls.s3.create_multipart_upload(Bucket=BUCKET, Key="dir/parts.txt")
        part = cls.s3.upload_part(Bucket=BUCKET, Key="dir/parts.txt", UploadId=started["UploadId"], PartNumber=1,
                                  Body=b"one part")
        cls.s3.complete_multipart_upload(Bucket=BUCKET, Key="dir/parts.txt", UploadId=started["UploadId"],
                                         MultipartUpload={"Parts": [{"PartNumber": 1, "ETag": part["ETag"]}]})

    @classmethod
    def tearDownClass(cls):
        cls.moto.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        # An endpoint only: the requests go to the signed URLs.
        self.assertExit(self.orvex("vlt", "config", f"-e={self.moto.url}"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", showProgressBar="false", maxRetryCount="1")

    def signed(self, key):
        return self.s3.generate_presigned_url("get_object", Params={"Bucket": BUCKET, "Key": key}, ExpiresIn=600)

    def download(self, *args):
        return self.orvex("vlt", "download", *args)

    def test_targets_file_folder_and_new_folder(self):
        work = self.sandbox.work
        os.makedirs(os.path.join(work, "existing"))
        cases = [("out.txt", "out.txt"), ("existing", "existing/a b.txt"), ("fresh/", "fresh/a b.txt")]
        for typed, landed in cases:
            with self.subTest(target=typed):
                url = self.signed("dir/a b.txt")
                result = self.download(url, os.path.join(work, typed))
                self.assertExit(result, 0)
                with open(os.path.join(work, landed), "rb") as f:
                    self.assertEqual(f.read(), b"hello world")
                self.assertNotIn("Signature", result.stdout)
                self.assertNotIn("?", result.stdout.replace("(y or N)?", ""))
                self.assertIn(f"{self.moto.url}/{BUCKET}/dir/a b.txt --> {os.path.join(work, landed)}",
                              result.stdout)
                self.assertEqual([n for n in os.listdir(os.path.dirname(os.path.join(work, landed)))
                                  if n.endswith(".vlt.temp")], [])

    def test_a_target_typed_as_a_folder_never_replaces_a_file(self):
        keep = os.path.join(self.sandbox.work, "keep.txt")
        with open(keep, "wb") as f:
            f.write(b"keep\n")
        for flags in ((), ("-u",)):
            with self.subTest(flags=flags):
                result = self.download(self.signed("dir/a b.txt"), keep + "/", *flags)
                self.assertExit(result, 3)
                self.assertIn(f"Error: Cannot download to the folder [{keep}] due to a file with the same name exits",
                              result.lines)
                with open(keep, "rb") as f:
                    self.assertEqual(f.read(), b"keep\n")
                self.assertEqual(os.listdir(self.sandbox.work), ["keep.txt"])

    def test_update_skips_an_unchanged_object(self):
        target = os.path.join(self.sandbox.work, "u.txt")
        self.assertExit(self.download(self.signed("dir/a b.txt"), target), 0)
        os.utime(target, (4102444800, 4102444800))  # newer than the object
        again = self.download(self.signed("dir/a b.txt"), target, "-u")
        self.assertExit(again, 0)
        self.assertTrue(any(line.endswith("skip since the source is not changed") for line in again.lines),
                        again.stdout)

    def test_an_unreadable_source_is_skipped_under_update_and_fails_a_dry_run(self):
        target = os.path.join(self.sandbox.work, "unknown.txt")
        url = self.signed("no/such.txt")
        shown = f"{self.moto.url}/{BUCKET}/no/such.txt --> {target}"
        message = per_server(moto="The specified key does not exist.", rgw="")  # the gateway gives none
        cases = [("-u", f"{shown}, skip since the status of source is unknown"),
                 ("-dryRun", f"Download dry run failed, {shown}, status [404], error code [NoSuchKey], error message "
                             f"[{message}], request id [")]
        for flag, line in cases:
            with self.subTest(flag=flag):
                result = self.download(url, target, flag)
                self.assertExit(result, 6)
                self.assertTrue(any(l.startswith(line) for l in result.lines), result.stdout)
                self.assertFalse(any("Download failed" in l for l in result.lines), result.stdout)
                self.assertFalse(os.path.exists(target))

    def test_md5_is_checked_and_a_mismatch_leaves_the_old_file(self):
        target = os.path.join(self.sandbox.work, "kept.txt")
        with open(target, "wb") as f:
            f.write(b"old content")
        bad = self.download(self.signed("lying.txt"), target, "-vmd5")
        self.assertExit(bad, 6)
        self.assertTrue(any("Verify md5 failed" in line for line in bad.lines), bad.stdout)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"old content")
        self.assertEqual([n for n in os.listdir(self.sandbox.work) if n.endswith(".vlt.temp")], [])
        for key in ("checked.txt", "spelled.txt"):
            with self.subTest(key=key):
                good = self.download(self.signed(key), target, "-vmd5")
                self.assertExit(good, 0)
                body = key.split(".")[0].encode()
                self.assertIn(hashlib.md5(body).hexdigest(), good.stdout)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), body)

    def test_failures_write_nothing(self):
        target = os.path.join(self.sandbox.work, "none.txt")
        blocker = os.path.join(self.sandbox.work, "blocker")
        with open(blocker, "w") as f:
            f.write("x")
        cases = [
            ((self.signed("no/such.txt"), target), 6, None),
            (("not a url", target), 3, "Error: Invalid resource url [not a url]"),
            ((self.signed("dir/a b.txt"),), 3, "Error: Invalid args, please refer to help doc"),
            ((self.signed("dir/a b.txt"), target, "extra"), 3,
             'Error: Invalid args "[extra]", please refer to help doc'),
            ((self.signed("dir/a b.txt"), target, "-threshold=big"), 3, "Error: The threshold [big] is not well-formed"),
            ((self.signed("dir/a b.txt"), target, "-ps=1x"), 3, "Error: The part size [1x] is not well-formed"),
            ((self.signed("dir/a b.txt"), target, f"-cpd={blocker}"), 3,
             f"Error: The specified checkpoint folder [{blocker}] is a file, not a folder"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args[1:]):
                result = self.download(*args)
                self.assertExit(result, code)
                if message:
                    self.assertIn(message, result.lines)
                self.assertFalse(os.path.exists(target))
                self.assertNotIn("Signature=", result.stdout)

    def test_dry_run_writes_nothing(self):
        target = os.path.join(self.sandbox.work, "dry.txt")
        result = self.download(self.signed("dir/a b.txt"), target, "-dryRun")
        self.assertExit(result, 0)
        self.assertIn(f"Download dry run successfully, 11B, {self.moto.url}/{BUCKET}/dir/a b.txt --> {target}",
                      result.lines)
        self.assertFalse(os.path.exists(target))

    def test_an_empty_key_gets_a_random_name(self):
        folder = os.path.join(self.sandbox.work, "anon") + "/"
        result = self.download(self.moto.url + "/", folder)
        line = next(line for line in result.lines if line.startswith("The resolved file name is empty"))
        name = re.search(r"random file name \[([0-9a-f-]{36})\] instead", line).group(1)
        if ON_RGW:
            # The gateway's head of "/" gives a length of 0 and its get a
            # listing: the longer reply is refused and nothing is left.
            self.assertExit(result, 6)
            self.assertIn("error [The reply holds more than the [0] bytes asked for]", result.stdout)
            self.assertEqual(os.listdir(folder) if os.path.isdir(folder) else [], [])
        else:
            self.assertExit(result, 0)
            self.assertEqual(os.listdir(folder), [name])

    def test_reports_banner_and_the_md5_warning(self):
        work = self.sandbox.work
        outdir = os.path.join(work, "reports")
        target = os.path.join(work, "reported.txt")
        result = self.download(self.signed("dir/parts.txt"), target, "-fr", f"-o={outdir}", "-vmd5")
        self.assertExit(result, 0)
        self.assertTrue(any(line.startswith("Parallel:") for line in result.lines), result.stdout)
        self.assertIn(f"OutputDir: {outdir}", [line.rstrip() for line in result.lines])
        reports = {}
        for name in os.listdir(outdir):
            with open(os.path.join(outdir, name)) as f:
                reports[name] = f.read()
        succeed = [text for name, text in reports.items() if "_succeed_report_" in name]
        self.assertEqual(len(succeed), 1, reports.keys())
        self.assertIn(f"{self.moto.url}/{BUCKET}/dir/parts.txt --> {target}", succeed[0])
        self.assertIn("success message [download succeed]", succeed[0])
        self.assertNotIn("Signature", "".join(reports.values()))
        warned = [text for name, text in reports.items() if "_warning_report_" in name]
        self.assertTrue(warned and f"Cannot get the valid md5 value of key [{BUCKET}/dir/parts.txt] to check" in warned[0], reports)
        plain = self.download(self.signed("dir/parts.txt"), os.path.join(work, "plain.txt"), "-vmd5")
        self.assertExit(plain, 0)
        self.assertIn(f"Warn: Cannot get the valid md5 value of key [{BUCKET}/dir/parts.txt] to check", plain.lines)

    def test_a_temp_folder_that_is_a_file_is_refused(self):
        blocker = os.path.join(self.sandbox.work, "blocker")
        with open(blocker, "w") as f:
            f.write("x")
        target = os.path.join(self.sandbox.work, "t.txt")
        result = self.download(self.signed("dir/a b.txt"), target, f"-tempFileDir={blocker}")
        self.assertExit(result, 3)
        self.assertIn(f"Error: The specified temp file folder [{blocker}] is a file, not a folder", result.lines)
        self.assertFalse(os.path.exists(target))
