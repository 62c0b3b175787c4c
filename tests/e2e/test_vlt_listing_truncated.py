"""A listing page that says it is truncated but names no way on (no
objects, no next marker), through the loopback front of moto: every command
that pages through the listing ends with the listing error, never with a
run that looks complete."""
import os
import re

from test_vlt_listing_faults import listing_of
from vlt_moto_case import VltFrontCase

ERROR = "the listing of bucket [lt-src] did not move on after marker []"


def empty_truncated_page(sent, status, headers, body):
    """Every object listing of lt-src answers an empty page marked truncated
    without a next marker."""
    if sent.bucket != "lt-src" or listing_of(sent) != "objects" or status != 200:
        return None
    body = re.sub(rb"<Contents>.*?</Contents>|<CommonPrefixes>.*?</CommonPrefixes>", b"", body, flags=re.S)
    body = re.sub(rb"<NextMarker>[^<]*</NextMarker>|<NextMarker/>", b"", body)
    body = re.sub(rb"<IsTruncated>\w+</IsTruncated>", b"<IsTruncated>true</IsTruncated>", body)
    return status, headers, body


class EmptyTruncatedPageTest(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(maxRetryCount="0", showProgressBar="false")

    def test_every_listing_ends_with_the_listing_error(self):
        self.bucket("lt-src", ["p/a.txt", "p/b.txt"])
        self.bucket("lt-dst", [])
        local = self.sandbox.work_path("local")
        os.makedirs(local)
        with open(os.path.join(local, "a.txt"), "w") as f:
            f.write("kept")
        out = self.sandbox.work_path("out")
        # The exit codes: an incomplete run (8); a delete phase whose listing
        # of what is there failed before the upload (3).
        cases = (
            (("rm", "vlt://lt-src/p/", "-r", "-f"), 8),
            (("cp", "vlt://lt-src/p/", self.sandbox.work_path("down"), "-r", "-f"), 8),
            (("cp", "vlt://lt-src/p/", "vlt://lt-dst/c/", "-r", "-f"), 8),
            (("sync", "vlt://lt-src/p/", self.sandbox.work_path("synced")), 8),
            (("sync", local, "vlt://lt-src/p", "-delete", "-f"), 3),
            (("ls", "vlt://lt-src"), 8),
            (("ls", "vlt://lt-src", "-limit=5"), 8),
            (("ls", "vlt://lt-src", "-limit=-1"), 8),
            (("sign", "vlt://lt-src/p/", "-r"), 8),
            (("restore", "vlt://lt-src/p/", "-r", "-f", "-d=3", f"-o={out}"), 8),
        )
        self.front.rewrites.append(empty_truncated_page)
        for args, code in cases:
            with self.subTest(args=args):
                self.front.clear()
                result = self.vlt(*args, timeout=120)
                self.assertExit(result, code)
                self.assertIn(ERROR, result.stdout + result.stderr)
                # The page after it is never asked for: it would be the first again.
                listings = [s for s in self.front.requests(bucket="lt-src") if listing_of(s) == "objects"]
                self.assertLessEqual(len(listings), 2 if args[0] == "sync" and "-delete" in args else 1, listings)
        # Nothing was deleted, nor sent up, on the strength of a listing
        # that did not end.
        self.front.rewrites.clear()
        self.assertEqual(sorted(o["Key"] for o in self.objects("lt-src")), ["p/a.txt", "p/b.txt"])


if __name__ == "__main__":
    import unittest
    unittest.main()
