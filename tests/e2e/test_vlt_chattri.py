"""`orvex vlt chattri` against moto: ACLs of a bucket, an object and every
object under a prefix, read back by boto3; parameter refusals send
nothing."""
import unittest

from vlt_batch_case import BatchCase

ALL_USERS = "http://acs.amazonaws.com/groups/global/AllUsers"


class ChattriTest(BatchCase):
    def public(self, grants):
        return any(g["Grantee"].get("URI") == ALL_USERS and g["Permission"] == "READ" for g in grants)

    def test_canned_acl_on_bucket_object_and_prefix(self):
        b = self.bucket("chattri-acl", ["p/a", "p/b", "q/c"])
        self.assertExit(self.vlt("chattri", f"vlt://{b}", "-acl=public-read"), 0)
        self.assertTrue(self.public(self.s3.get_bucket_acl(Bucket=b)["Grants"]))
        one = self.vlt("chattri", f"vlt://{b}/q/c", "-acl=public-read")
        self.assertExit(one, 0)
        self.assertIn("Set the acl of object [q/c] in the bucket [chattri-acl] to [public-read] successfully",
                      one.stdout)
        self.assertExit(self.vlt("chattri", f"vlt://{b}/p/", "-r", "-f", "-acl=public-read"), 0)
        for key in ("p/a", "p/b", "q/c"):
            self.assertTrue(self.public(self.s3.get_object_acl(Bucket=b, Key=key)["Grants"]), key)

    def test_object_storage_class_needs_a_bucket_that_tells_its_version(self):
        b = self.bucket("chattri-sc", ["k"])
        result = self.vlt("chattri", f"vlt://{b}/k", "-sc=warm")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(f"Error: Bucket [{b}] cannot support setObjectMetadata interface", result.stdout)
        self.assertEqual(self.s3.head_object(Bucket=b, Key="k").get("StorageClass", "STANDARD"), "STANDARD")

    def test_refused_parameters_send_nothing(self):
        b = self.bucket("chattri-bad", ["k"])
        only_one = "Error: Invalid options, must provide only one of [sc|acl|aclXml|meta]"
        cases = [
            ((), only_one),
            (("-acl=private", "-sc=warm"), only_one),
            (("-sc=WARM",), None),
            (("-meta=a:1",), "Error: Invalid options, must provide [meta&direct] together and direct value must "
                             "provide only one of [REPLACE_NEW|REPLACE]"),
            (("-meta=a:1", "-direct=replace"), None),
            (("-meta=a:1#", "-direct=REPLACE"), "Error: Invalid metadata [a:1#]"),
            (("-meta=a:b:c", "-direct=REPLACE"), "Error: Invalid metadata [a:b:c]"),
            (("-meta=:x", "-direct=REPLACE"), "Error: Invalid metadata [:x]"),
            (("-aclXml=<Other/>",), None),
        ]
        for extra, line in cases:
            with self.subTest(extra=extra):
                result = self.vlt("chattri", f"vlt://{b}/k", *extra)
                self.assertExit(result, 3)
                if line:
                    self.assertIn(line, result.lines)
        bucket_owner = self.vlt("chattri", f"vlt://{b}", "-acl=bucket-owner-full-control")
        self.assertExit(bucket_owner, 3)
        self.assertFalse(self.public(self.s3.get_object_acl(Bucket=b, Key="k")["Grants"]))
        # Metadata on a bucket URL: nothing to send, nothing printed.
        quiet = self.vlt("chattri", f"vlt://{b}", "-meta=a:1", "-direct=REPLACE")
        self.assertExit(quiet, 0)


if __name__ == "__main__":
    unittest.main()
