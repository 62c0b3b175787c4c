"""Large objects over signed URLs end to end: share-cp and download fetch
them in ranges through the URL, a run killed mid-way or cut by the front
resumes with the missing ranges only and ends byte-identical with the
source, and an object replaced between ranges fails and leaves the old
target whole. moto's S3 server on loopback holds the objects behind the
relay of the share tests, which can cut or hold back a reply."""
import os
import signal
import subprocess
import time
from urllib.parse import unquote

import boto3
from botocore.config import Config

from harness import build_env, orvex_binary
from test_vlt_share import BUCKET, ShareCase

MIB = 1024 * 1024
SIZE = 5 * MIB + 123
KEY = "big/large.bin"
# Six ranges of 1 MiB, the last one of 123 bytes.
RANGES = [f"bytes={i * MIB}-{min((i + 1) * MIB, SIZE) - 1}" for i in range(6)]
PARTS = ("-threshold=1048576", "-ps=1048576")


class RangedCase(ShareCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(maxRetryCount="1")
        self.source = os.urandom(SIZE)
        self.s3.put_object(Bucket=BUCKET, Key=KEY, Body=self.source)
        self.relay.hook = None
        self.relay.released.clear()
        self.addCleanup(setattr, self.relay, "hook", None)
        self.addCleanup(self.relay.released.set)
        self.cpd = os.path.join(self.sandbox.work, "cpd")
        self.target = os.path.join(self.sandbox.work, "large.bin")
        with open(self.target, "wb") as f:
            f.write(b"the old file")

    def share_args(self, *extra):
        code = self.code_of(self.create("vlt://" + BUCKET + "/big/"))
        return ("share-cp", code, self.target, "-ac=access-88", f"-key={KEY}", f"-cpd={self.cpd}", *PARTS, *extra)

    def download_args(self, *extra):
        # Signed for the relay's address, as a user would get it from the owner.
        signer = boto3.client("s3", endpoint_url=self.relay.url, aws_access_key_id="a", aws_secret_access_key="b",
                              region_name="us-east-1", config=Config(s3={"addressing_style": "path"}))
        url = signer.generate_presigned_url("get_object", Params={"Bucket": BUCKET, "Key": KEY}, ExpiresIn=600)
        return ("download", url, self.target, f"-cpd={self.cpd}", *PARTS, *extra)

    def sent_ranges(self):
        return [r for method, path, r in self.relay.ranges if method == "GET" and unquote(path).endswith(KEY) and r]

    def target_bytes(self):
        with open(self.target, "rb") as f:
            return f.read()

    def leftovers(self):
        """Checkpoint records and temporary files that stayed behind."""
        records = os.listdir(os.path.join(self.cpd, "download")) if os.path.isdir(self.cpd) else []
        temps = [n for n in os.listdir(self.sandbox.work) if n.endswith(".vlt.temp")]
        return len(records), len(temps)


class ResumeTest(RangedCase):
    def test_share_cp_killed_mid_way_resumes_with_the_missing_ranges(self):
        args = self.share_args("-p=1")

        def hold_third(method, path, wanted):
            return "hang" if wanted == RANGES[2] else None

        self.relay.hook = hold_third
        self.relay.ranges.clear()
        proc = subprocess.Popen([orvex_binary(), "vlt", *args], cwd=self.sandbox.work,
                                env=build_env(self.sandbox.home, self.standin), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            deadline = time.monotonic() + 30
            while RANGES[2] not in self.sent_ranges() and proc.poll() is None and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertIn(RANGES[2], self.sent_ranges())
        finally:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            self.relay.hook = None
            self.relay.released.set()
        self.assertEqual(self.target_bytes(), b"the old file")
        self.assertEqual(self.leftovers(), (1, 1))

        self.relay.ranges.clear()
        result = self.vlt(*args)
        self.assertExit(result, 0)
        self.assertEqual(self.sent_ranges(), RANGES[2:])
        self.assertEqual(self.target_bytes(), self.source)
        self.assertEqual(self.leftovers(), (0, 0))
        self.assertNotIn("Signature", result.stdout)

    def test_download_cut_by_the_front_fails_then_resumes(self):
        args = self.download_args("-p=2")
        # Every reply of the second range is cut: its two attempts fail.
        self.relay.hook = lambda method, path, wanted: "cut" if wanted == RANGES[1] else None
        self.relay.ranges.clear()
        failed = self.vlt(*args)
        self.assertExit(failed, 6)
        self.assertEqual(sorted(self.sent_ranges()), sorted(RANGES + [RANGES[1]]))
        self.assertEqual(self.target_bytes(), b"the old file")
        self.assertEqual(self.leftovers(), (1, 1))

        # A reply cut once is fetched again within the run.
        cuts = [RANGES[1]]
        self.relay.hook = lambda method, path, wanted: "cut" if wanted in cuts and not cuts.remove(wanted) else None
        self.relay.ranges.clear()
        resumed = self.vlt(*args)
        self.assertExit(resumed, 0)
        self.assertEqual(self.sent_ranges(), [RANGES[1], RANGES[1]])
        self.assertEqual(self.target_bytes(), self.source)
        self.assertEqual(self.leftovers(), (0, 0))
        self.assertNotIn("Signature", resumed.stdout)


class RefusedRangeTest(RangedCase):
    def test_a_denied_range_drops_the_plan_and_a_whole_reply_is_refused(self):
        cases = [
            # A listed status (an expired signature): no further range, nothing kept.
            ("deny", RANGES[:3], "AccessDenied", (0, 0)),
            # The front ignored the range: that part fails at once, the others are kept.
            ("whole", RANGES, "Invalid status code to download a part, expected [206], actual [200]", (1, 1)),
        ]
        for action, sent, message, left in cases:
            with self.subTest(action=action):
                args = self.download_args("-p=1")
                self.relay.hook = lambda method, path, wanted: action if wanted == RANGES[2] else None
                self.relay.ranges.clear()
                result = self.vlt(*args)
                self.assertExit(result, 6)
                self.assertEqual(self.sent_ranges(), sent)
                self.assertIn(message, result.stdout)
                self.assertEqual(self.target_bytes(), b"the old file")
                self.assertEqual(self.leftovers(), left)


class ReplacedTest(RangedCase):
    def test_an_object_replaced_between_ranges_fails_and_leaves_the_old_file(self):
        for name, make, shown in (("share-cp", self.share_args, KEY), ("download", self.download_args, f"{BUCKET}/{KEY}")):
            with self.subTest(command=name):
                self.s3.put_object(Bucket=BUCKET, Key=KEY, Body=self.source)
                args = make("-p=1")
                other = os.urandom(SIZE)  # same size: only the entity tag differs

                def replace_at_third(method, path, wanted):
                    if wanted == RANGES[2]:
                        self.s3.put_object(Bucket=BUCKET, Key=KEY, Body=other)
                    return None

                self.relay.hook = replace_at_third
                result = self.vlt(*args)
                self.assertExit(result, 6)
                self.assertIn(f"Source object [{shown}] changed", result.stdout)
                self.assertEqual(self.target_bytes(), b"the old file")
                # Nothing to resume into: the next run starts afresh.
                self.assertEqual(self.leftovers(), (0, 0))

                self.relay.hook = None
                again = self.vlt(*args)
                self.assertExit(again, 0)
                self.assertEqual(self.target_bytes(), other)
                with open(self.target, "wb") as f:
                    f.write(b"the old file")


class RecursiveTest(RangedCase):
    def test_a_large_object_of_a_recursive_share_cp_comes_in_ranges(self):
        self.s3.put_object(Bucket=BUCKET, Key="big/small.txt", Body=b"small")
        self.addCleanup(self.s3.delete_object, Bucket=BUCKET, Key="big/small.txt")
        code = self.code_of(self.create("vlt://" + BUCKET + "/big/"))
        folder = os.path.join(self.sandbox.work, "tree")
        self.relay.ranges.clear()
        result = self.vlt("share-cp", code, folder, "-ac=access-88", "-r", "-f", "-flat", f"-cpd={self.cpd}", *PARTS,
                          "-p=3", "-j=2")
        self.assertExit(result, 0)
        self.assertEqual(sorted(self.sent_ranges()), sorted(RANGES))
        with open(os.path.join(folder, "large.bin"), "rb") as f:
            self.assertEqual(f.read(), self.source)
        with open(os.path.join(folder, "small.txt"), "rb") as f:
            self.assertEqual(f.read(), b"small")
        self.assertEqual(self.leftovers()[0], 0)
        self.assertEqual([n for n in os.listdir(folder) if n.endswith(".vlt.temp")], [])
