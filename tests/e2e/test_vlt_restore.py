"""`orvex vlt restore` against moto: archived objects are restored, objects
that need none are left out of a batch, bad options send nothing."""
import os
import unittest

from store_server import only_on_moto
from vlt_batch_case import BatchCase


class RestoreTest(BatchCase):
    @classmethod
    def setUpClass(cls):
        only_on_moto("the gateway restores no archived objects")
        super().setUpClass()

    def put(self, bucket, key, storage_class="GLACIER"):
        self.s3.put_object(Bucket=bucket, Key=key, Body=b"x", StorageClass=storage_class)

    def restored(self, bucket, key):
        return "Restore" in self.s3.head_object(Bucket=bucket, Key=key)

    def test_batch_restores_only_archived_objects_without_a_restore_status(self):
        b = self.bucket("restore-batch")
        self.put(b, "r/cold1")
        self.put(b, "r/cold2")
        self.put(b, "r/done")
        self.put(b, "r/plain", "STANDARD")
        self.s3.restore_object(Bucket=b, Key="r/done", RestoreRequest={"Days": 2})
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("restore", f"vlt://{b}/r/", "-r", "-f", "-d=3", f"-o={out}")
        self.assertExit(result, 0)
        self.assertTrue(self.restored(b, "r/cold1"))
        self.assertTrue(self.restored(b, "r/cold2"))
        self.assertFalse(self.restored(b, "r/plain"))
        succeed = [line for name, lines in self.reports(out).items() if "succeed" in name for line in lines]
        keys = sorted(line.split("key [", 1)[1].split("]", 1)[0] for line in succeed if "Bucket [" in line)
        self.assertEqual(keys, ["r/cold1", "r/cold2"])
        self.assertTrue(any("[bucket name, object key, version id, cost(ms), status code, request id]" in line
                            for line in succeed))

    def test_single_object_is_asked_for_whatever_its_class(self):
        b = self.bucket("restore-one")
        self.put(b, "cold")
        self.put(b, "plain", "STANDARD")
        ok = self.vlt("restore", f"vlt://{b}/cold", "-t=standard")
        self.assertExit(ok, 0)
        self.assertIn("Start to restore object [cold] in the bucket [restore-one] successfully", ok.stdout)
        self.assertTrue(self.restored(b, "cold"))
        refused = self.vlt("restore", f"vlt://{b}/plain")
        self.assertExit(refused, 6)
        self.assertIn("Start to restore object [plain] in the bucket [restore-one] failed", refused.stdout)

    def test_bad_options_send_nothing(self):
        b = self.bucket("restore-bad")
        self.put(b, "cold")
        cases = [
            (("-d=0",), "Error: Invalid d [0], the range is [1, 30]"),
            (("-d=31",), "Error: Invalid d [31], the range is [1, 30]"),
            (("-t=Standard",), "Error: Invalid t [Standard], possible values are [standard|expedited]"),
            (("-payer=me",), None),
        ]
        for extra, line in cases:
            with self.subTest(extra=extra):
                result = self.vlt("restore", f"vlt://{b}/cold", *extra)
                self.assertExit(result, 3)
                if line:
                    self.assertIn(line, result.lines)
        self.assertFalse(self.restored(b, "cold"))


if __name__ == "__main__":
    unittest.main()
