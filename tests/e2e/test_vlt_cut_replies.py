"""Replies cut inside their body once, through the loopback front of moto:
a listing page, a copy, a completion, a batch delete and an upload's own
answer are sent again by the client's retry rule, and the command ends as
if nothing had happened."""
import os
import threading

from fs_bucket_front import Cut
from test_vlt_listing_faults import listing_of
from vlt_moto_case import VltFrontCase

MIB = 1024 * 1024


def is_completion(sent):
    return sent.method == "POST" and "uploadId" in sent.query


def is_batch_delete(sent):
    return sent.method == "POST" and "delete" in sent.query


class CutRepliesTest(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="false")

    def once(self, picks):
        """A hook that answers `True` for the first request `picks`, and
        the list of those it answered so."""
        taken = []
        lock = threading.Lock()

        def first(sent):
            with lock:
                if taken or not picks(sent):
                    return False
                taken.append(sent)
                return True
        return first, taken

    def cut_after_forwarding(self, picks, how):
        first, taken = self.once(picks)
        self.front.cuts.append(lambda sent, status, headers, body: how if status == 200 and first(sent) else None)
        return taken

    def write(self, name, data):
        path = self.sandbox.work_path(name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_each_kind_of_reply_cut_once_is_sent_again(self):
        self.bucket("cut-b", ["a", "b"])
        small = self.write("small.txt", b"small body")
        big = self.write("big.bin", os.urandom(6 * MIB))

        def put_of(key):
            return lambda s: s.method == "PUT" and s.bucket == "cut-b" and s.key == key and not s.query

        cases = (
            # name, command, the request cut, how, what is left in the bucket
            ("listing page cut", ("ls", "vlt://cut-b"), lambda s: listing_of(s) == "objects",
             Cut(after=40), None),
            ("listing page chunked and cut", ("ls", "vlt://cut-b"), lambda s: listing_of(s) == "objects",
             Cut(after=40, chunked=True), None),
            ("copy", ("cp", "vlt://cut-b/a", "vlt://cut-b/copied"), put_of("copied"), Cut(after=10), "copied"),
            ("upload's answer longer than its body", ("cp", small, "vlt://cut-b/small.txt"), put_of("small.txt"),
             Cut(after=0, announced=1221), "small.txt"),
            ("completion", ("cp", big, "vlt://cut-b/big.bin", "-ps=5MB", "-threshold=5MB", "-p=1"), is_completion,
             Cut(after=10), "big.bin"),
        )
        for name, args, picks, how, made in cases:
            with self.subTest(name):
                self.front.clear()
                self.front.cuts.clear()
                taken = self.cut_after_forwarding(picks, how)
                result = self.vlt(*args, timeout=120)
                self.assertExit(result, 0)
                self.assertEqual(len(taken), 1)
                self.assertEqual(len([s for s in self.front.requests() if picks(s)]), 2, self.front.requests())
                if args[0] == "ls":
                    self.assertIn("vlt://cut-b/a", result.stdout)
                    self.assertIn("vlt://cut-b/b", result.stdout)
                if made:
                    self.assertIn(made, [o["Key"] for o in self.objects("cut-b")])
        self.assertEqual(self.s3.get_object(Bucket="cut-b", Key="copied")["Body"].read(), b"hello")
        self.assertEqual(self.s3.get_object(Bucket="cut-b", Key="small.txt")["Body"].read(), b"small body")
        with open(big, "rb") as f:
            self.assertEqual(self.s3.get_object(Bucket="cut-b", Key="big.bin")["Body"].read(), f.read())

    def test_a_completion_answered_before_its_work_and_cut_is_completed_again(self):
        # The service sends its head at once and blanks while it works; the
        # connection breaks before it has completed anything.
        self.bucket("cut-c", [])
        big = self.write("big.bin", os.urandom(6 * MIB))
        first, taken = self.once(is_completion)
        self.front.faults.append(lambda sent, headers: Cut(after=3, announced=64) if first(sent) else None)
        result = self.vlt("cp", big, "vlt://cut-c/big.bin", "-ps=5MB", "-threshold=5MB", "-p=1", timeout=120)
        self.assertExit(result, 0)
        self.assertEqual(len(taken), 1)
        self.assertEqual(len(self.front.requests(method="POST", param="uploadId")), 2)
        with open(big, "rb") as f:
            self.assertEqual(self.s3.get_object(Bucket="cut-c", Key="big.bin")["Body"].read(), f.read())

    def test_batch_deletes_whose_answer_is_cut_once_delete_everything(self):
        local = self.sandbox.work_path("local")
        os.makedirs(local)
        self.write("local/kept", b"kept")
        def rm(b):
            return ("rm", f"vlt://{b}/p/", "-r", "-f")

        def sync(b):
            return ("sync", local, f"vlt://{b}/p/", "-delete", "-f")

        def listing(s):
            return listing_of(s) == "objects"

        cases = (
            # name, command, the request cut, what is left
            ("rm -r", rm, is_batch_delete, []),
            ("sync -delete", sync, is_batch_delete, ["p/", "p/kept"]),
            ("sync -delete, its listing cut", sync, listing, ["p/", "p/kept"]),
        )
        for n, (name, command, picks, left) in enumerate(cases):
            with self.subTest(name):
                bucket = f"cut-del-{n}"
                self.bucket(bucket, [f"p/{i:02d}" for i in range(22)])
                self.front.clear()
                self.front.cuts.clear()
                taken = self.cut_after_forwarding(picks, Cut(after=30))
                result = self.vlt(*command(bucket), timeout=120)
                self.assertExit(result, 0)
                self.assertEqual(len(taken), 1)
                self.assertEqual(len([s for s in self.front.requests(bucket=bucket) if picks(s)]), 2)
                self.assertEqual(sorted(o["Key"] for o in self.objects(bucket)), left)
                if command is rm:
                    self.assertIn("Succeed count:      22        Failed count:       0         ", result.lines)
                else:
                    self.assertIn("[Step 6/6] Delete completed: succeed 22, failed 0", result.lines)


if __name__ == "__main__":
    import unittest
    unittest.main()
