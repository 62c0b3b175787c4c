"""A multipart upload cut short, its file rewritten with the same size and
modification time, then resumed with -vmd5: the object must be the file's
new bytes and the MD5 printed theirs. moto sits behind the loopback front,
which refuses one part of the first run."""
import hashlib
import os

from vlt_moto_case import VltFrontCase

MIB = 1024 * 1024


class ResumedUploadCase(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(maxRetryCount="0")

    def test_parts_of_the_old_bytes_are_not_joined_to_the_new_file(self):
        self.bucket("resume-md5", [])
        path = self.sandbox.work_path("big.bin")
        old = os.urandom(5 * MIB) + b"A" * (5 * MIB) + os.urandom(MIB)
        with open(path, "wb") as f:
            f.write(old)
        stamp = os.stat(path)

        def third_part_cut(sent, headers):
            if sent.method == "PUT" and sent.query.get("partNumber") == "3":
                return (503, "ServiceUnavailable", "cut")
            return None

        self.front.faults.append(third_part_cut)
        args = ("cp", path, "vlt://resume-md5/big.bin", "-vmd5", "-ps=5MB", "-threshold=5MB", "-p=1")
        first = self.vlt(*args)
        self.assertNotEqual(first.returncode, 0, first.stdout)
        self.front.faults.clear()

        # Same size, same modification time, other bytes in the first part.
        new = os.urandom(5 * MIB) + old[5 * MIB:]
        with open(path, "wb") as f:
            f.write(new)
        os.utime(path, ns=(stamp.st_atime_ns, stamp.st_mtime_ns))

        second = self.vlt(*args)
        self.assertExit(second, 0)
        got = self.s3.get_object(Bucket="resume-md5", Key="big.bin")["Body"].read()
        self.assertEqual(hashlib.md5(got).hexdigest(), hashlib.md5(new).hexdigest())
        self.assertIn(hashlib.md5(new).hexdigest(), second.stdout)
        self.assertNotIn(hashlib.md5(old).hexdigest(), second.stdout)
        self.assertEqual(self.s3.list_multipart_uploads(Bucket="resume-md5").get("Uploads", []), [])


if __name__ == "__main__":
    import unittest
    unittest.main()
