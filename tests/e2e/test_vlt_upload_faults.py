"""Uploads that meet a file changing under them, a resume the service will
not complete, a throttling service and an edited checkpoint. moto sits
behind the loopback front, whose hooks run while the tool waits for the
answer to the request they hold: a change made there falls between two
parts, never by timing."""
import hashlib
import os
import re
import threading

from vlt_moto_case import VltFrontCase

MIB = 1024 * 1024
BIG = ("-ps=5MB", "-threshold=5MB", "-p=1")


def is_part(sent, number=None):
    return sent.method == "PUT" and "partNumber" in sent.query and \
        (number is None or sent.query["partNumber"] == str(number))


def is_completion(sent):
    return sent.method == "POST" and "uploadId" in sent.query


class UploadFaultCase(VltFrontCase):
    def make_bucket(self, name):
        self.bucket(name, [])
        # Runs before the bucket is dropped: a bucket with open uploads stays.
        self.addCleanup(self.abort_open_uploads, name)

    def abort_open_uploads(self, name):
        for u in self.open_uploads(name):
            self.s3.abort_multipart_upload(Bucket=name, Key=u["Key"], UploadId=u["UploadId"])

    def open_uploads(self, name):
        return self.s3.list_multipart_uploads(Bucket=name).get("Uploads", [])

    def write(self, name, data):
        path = self.sandbox.work_path(name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def stored(self, name, key):
        return self.s3.get_object(Bucket=name, Key=key)["Body"].read()

    def absent(self, name, key):
        return not self.s3.list_objects_v2(Bucket=name, Prefix=key).get("Contents")

    def checkpoints(self):
        folder = self.sandbox.home_path(".vltutil_checkpoint/upload")
        return os.listdir(folder) if os.path.isdir(folder) else []

    def checkpoint_of(self, name, key):
        digest = hashlib.md5(f"{name}_{key}".encode()).hexdigest()
        return self.sandbox.home_path(f".vltutil_checkpoint/upload/{digest}.txt")

    def refuse(self, when, status, code, times=None):
        """Refuses the requests `when` picks with status and code (the first
        `times` of them, or all); returns the list of those refused."""
        refused = []
        lock = threading.Lock()

        def fault(sent, headers):
            if not when(sent):
                return None
            with lock:
                if times is not None and len(refused) >= times:
                    return None
                refused.append(sent)
            return (status, code, "refused by the test")

        self.front.faults.append(fault)
        return refused


class FileChangedDuringUploadTest(UploadFaultCase):
    """Changed while part 1 waits for its answer; checkSourceChange is off,
    as by default: the check before the completion is not."""

    def test_a_changed_file_is_never_completed(self):
        self.make_bucket("changing")
        original = os.urandom(11 * MIB + 5)

        def appended(path):
            with open(path, "ab") as f:
                f.write(b"appended")

        def rewritten(path):
            stamp = os.stat(path)
            with open(path, "r+b") as f:
                f.write(os.urandom(MIB))
            os.utime(path, ns=(stamp.st_atime_ns, stamp.st_mtime_ns + 7 * 10**9))

        def cut_short(path):
            os.truncate(path, 6 * MIB)

        for name, change in (("appended", appended), ("rewritten", rewritten), ("cut short", cut_short)):
            with self.subTest(name):
                self.front.faults.clear()
                self.front.clear()
                path = self.write("big.bin", original)
                changed = []

                def change_during_part_1(sent, headers):
                    if is_part(sent, 1) and not changed:
                        change(path)
                        changed.append(sent)
                    return None

                self.front.faults.append(change_during_part_1)
                # A part that waited for bytes never sent would stall until
                # the socket time-out (310 s).
                result = self.vlt("cp", path, "vlt://changing/big.bin", *BIG, timeout=120)
                self.assertEqual(len(changed), 1)
                self.assertEqual(result.returncode, 6, result.stdout + result.stderr)
                self.assertIn(f"Source file [{path}] changed", result.stdout)
                self.assertNotIn("Upload successfully", result.stdout)
                self.assertTrue(self.absent("changing", "big.bin"))
                self.assertEqual(self.open_uploads("changing"), [])
                self.assertEqual(self.checkpoints(), [])
                self.assertEqual(self.front.requests(param="uploadId", method="POST"), [])


class ResumeRefusedTest(UploadFaultCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(maxRetryCount="0")

    def first_run_leaves(self, name, path, when):
        """A first run whose requests picked by `when` are refused with 503:
        it fails and keeps its checkpoint and its open upload."""
        self.refuse(when, 503, "ServiceUnavailable")
        first = self.vlt("cp", path, f"vlt://{name}/big.bin", *BIG)
        self.assertNotEqual(first.returncode, 0, first.stdout)
        self.front.faults.clear()
        self.front.clear()
        [upload] = self.open_uploads(name)
        self.assertTrue(os.path.exists(self.checkpoint_of(name, "big.bin")))
        return upload["UploadId"]

    def test_a_resume_the_service_refuses_starts_afresh_once(self):
        data = os.urandom(11 * MIB + 3)

        def part_1_overwritten(name, upload_id):
            # The service now holds other bytes under part 1.
            self.s3.upload_part(Bucket=name, Key="big.bin", UploadId=upload_id, PartNumber=1, Body=b"x" * (5 * MIB))

        def upload_ended(name, upload_id):
            self.s3.abort_multipart_upload(Bucket=name, Key="big.bin", UploadId=upload_id)
            # What the service says of it since (moto answers a bare 500).
            self.refuse(lambda s: s.query.get("uploadId") == upload_id, 404, "NoSuchUpload")

        cases = (
            # Part 3 cut in the first run; part 1's recorded tag is stale.
            ("resume-invalid-part", lambda s: is_part(s, 3), part_1_overwritten, "InvalidPart"),
            # Every part sent, the completion cut; the upload is gone since.
            ("resume-no-upload", is_completion, upload_ended, "NoSuchUpload"),
        )
        for name, cut, between, code in cases:
            with self.subTest(code):
                self.make_bucket(name)
                path = self.write(f"{name}.bin", data)
                upload_id = self.first_run_leaves(name, path, cut)
                between(name, upload_id)
                second = self.vlt("cp", path, f"vlt://{name}/big.bin", *BIG)
                self.assertExit(second, 0)
                self.assertEqual(self.stored(name, "big.bin"), data)
                completions = self.front.requests(param="uploadId", method="POST")
                self.assertEqual([c.query["uploadId"] for c in completions][:1], [upload_id])
                self.assertEqual(len(completions), 2)
                self.assertNotEqual(completions[1].query["uploadId"], upload_id)
                self.assertIn(code, self.tool_log())
                self.assertEqual(self.open_uploads(name), [])
                self.assertEqual(self.checkpoints(), [])

    def test_a_fresh_upload_refused_again_fails_and_leaves_nothing_open(self):
        self.make_bucket("refused-twice")
        path = self.write("big.bin", os.urandom(11 * MIB))
        refused = self.refuse(is_completion, 400, "InvalidPart")
        result = self.vlt("cp", path, "vlt://refused-twice/big.bin", *BIG)
        self.assertEqual(result.returncode, 6, result.stdout)
        self.assertIn("InvalidPart", result.stdout)
        self.assertEqual(len(refused), 2)
        self.assertNotEqual(refused[0].query["uploadId"], refused[1].query["uploadId"])
        self.assertTrue(self.absent("refused-twice", "big.bin"))
        self.assertEqual(self.open_uploads("refused-twice"), [])
        self.assertEqual(self.checkpoints(), [])


class ThrottledUploadTest(UploadFaultCase):
    """Every first upload of each key is answered 503 SlowDown; the retry
    of the default configuration must send the whole file again."""

    def setUp(self):
        super().setUp()
        self.lock = threading.Lock()
        self.bodies = {}  # key -> the body of every upload of it, in turn
        self.refused = []
        self.front.faults.append(self.first_put_of_each_key)

    def first_put_of_each_key(self, sent, headers):
        if sent.method != "PUT" or sent.query or headers.get("x-amz-copy-source"):
            return None
        with self.lock:
            self.bodies.setdefault(sent.key, []).append(sent.body)
            if len(self.bodies[sent.key]) > 1:
                return None
            self.refused.append(sent.key)
        return (503, "SlowDown", "Please reduce your request rate.")

    def test_a_throttled_folder_upload_sends_every_file(self):
        self.make_bucket("throttled")
        files = {f"f{i:02}.bin": os.urandom(1000 + 37 * i) for i in range(12)}
        files["empty.bin"] = b""
        for name, data in files.items():
            self.write(os.path.join("tree", name), data)
        result = self.vlt("cp", self.sandbox.work_path("tree"), "vlt://throttled/up", "-r", "-f", "-j=6")
        self.assertExit(result, 0)
        for name, data in files.items():
            key = f"up/tree/{name}"
            self.assertIn(key, self.refused)
            self.assertEqual(self.bodies[key], [data, data], name)
            self.assertEqual(self.stored("throttled", key), data, name)

    def test_a_throttled_single_upload_is_sent_again_whole(self):
        self.make_bucket("throttled-one")
        data = os.urandom(300 * 1024 + 11)
        path = self.write("one.bin", data)
        # -vmd5: the MD5 of what was sent starts again with the retry.
        result = self.vlt("cp", path, "vlt://throttled-one/one.bin", "-vmd5")
        self.assertExit(result, 0)
        self.assertEqual(self.refused, ["one.bin"])
        self.assertEqual(self.bodies["one.bin"], [data, data])
        self.assertEqual(self.stored("throttled-one", "one.bin"), data)
        self.assertIn(hashlib.md5(data).hexdigest(), result.stdout)


class EditedCheckpointTest(UploadFaultCase):
    def test_a_record_naming_another_object_leaves_its_upload_alone(self):
        self.make_bucket("edited")
        data = os.urandom(11 * MIB)
        path = self.write("big.bin", data)
        # Another object's upload, open, with one part.
        other = self.s3.create_multipart_upload(Bucket="edited", Key="other")["UploadId"]
        self.s3.upload_part(Bucket="edited", Key="other", UploadId=other, PartNumber=1, Body=b"o" * 1024)
        # A first run leaves a checkpoint, which is then edited to name it.
        self.refuse(lambda s: is_part(s, 3), 503, "ServiceUnavailable")
        self.set_vlt_config(maxRetryCount="0")
        self.assertNotEqual(self.vlt("cp", path, "vlt://edited/big.bin", *BIG).returncode, 0)
        self.front.faults.clear()
        self.front.clear()
        checkpoint = self.checkpoint_of("edited", "big.bin")
        with open(checkpoint) as f:
            record = f.read()
        edited = re.sub(r"<Key>[^<]*</Key>", "<Key>other</Key>", record, count=1)
        edited = re.sub(r"<UploadId>[^<]*</UploadId>", f"<UploadId>{other}</UploadId>", edited, count=1)
        self.assertNotEqual(edited, record)
        with open(checkpoint, "w") as f:
            f.write(edited)

        result = self.vlt("cp", path, "vlt://edited/big.bin", *BIG)
        self.assertExit(result, 0)
        self.assertEqual(self.stored("edited", "big.bin"), data)
        self.assertEqual([s for s in self.front.requests() if s.key == "other" or other in s.query.values()], [])
        parts = self.s3.list_parts(Bucket="edited", Key="other", UploadId=other)["Parts"]
        self.assertEqual([(p["PartNumber"], p["Size"]) for p in parts], [(1, 1024)])
        self.assertEqual(self.checkpoints(), [])


if __name__ == "__main__":
    import unittest
    unittest.main()
