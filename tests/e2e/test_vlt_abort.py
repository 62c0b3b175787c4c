"""`orvex vlt abort` against moto: unfinished multipart uploads are
aborted one by one or under a prefix; boto3 lists what is left."""
import os
import unittest

from vlt_batch_case import BatchCase


class AbortTest(BatchCase):
    def start(self, bucket, key):
        return self.s3.create_multipart_upload(Bucket=bucket, Key=key)["UploadId"]

    def uploads(self, bucket):
        listed = self.s3.list_multipart_uploads(Bucket=bucket).get("Uploads", [])
        return sorted((u["Key"], u["UploadId"]) for u in listed)

    def test_batch_aborts_every_upload_under_the_prefix(self):
        b = self.bucket("abort-batch")
        twice = [self.start(b, "p/same"), self.start(b, "p/same")]
        self.start(b, "p/other")
        keep = self.start(b, "q/keep")
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("abort", f"vlt://{b}/p/", "-r", "-f", f"-o={out}")
        self.assertExit(result, 0)
        self.assertEqual(self.uploads(b), [("q/keep", keep)])
        succeed = [line for name, lines in self.reports(out).items() if "succeed" in name for line in lines]
        for upload in twice:
            self.assertTrue(any(f"key [p/same], upload id [{upload}]" in line for line in succeed), upload)

    def test_batch_declined_upload_stays(self):
        b = self.bucket("abort-declined")
        self.start(b, "a")
        second = self.start(b, "b")
        self.assertExit(self.vlt("abort", f"vlt://{b}", "-r", stdin="y\nn\n"), 0)
        self.assertEqual(self.uploads(b), [("b", second)])

    def test_single_upload(self):
        b = self.bucket("abort-single")
        first, second = self.start(b, "k"), self.start(b, "k")
        self.assertExit(self.vlt("abort", f"vlt://{b}/k", f"-u={first}", stdin="n\n"), 0)
        self.assertEqual(len(self.uploads(b)), 2)
        result = self.vlt("abort", f"vlt://{b}/k", f"-u={first}", "-f")
        self.assertExit(result, 0)
        self.assertIn("Abort multipart upload [k] in the bucket [abort-single] successfully", result.stdout)
        self.assertEqual(self.uploads(b), [("k", second)])
        missing = self.vlt("abort", f"vlt://{b}/k", "-f")
        self.assertExit(missing, 6)
        self.assertIn("UploadId is empty", missing.stdout)
        self.assertEqual(self.uploads(b), [("k", second)])


if __name__ == "__main__":
    unittest.main()
