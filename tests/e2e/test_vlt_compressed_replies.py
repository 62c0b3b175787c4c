"""Replies sent gzip-compressed to a tool whose configuration asks for them
(enableCompression=true), through the loopback front of moto: an honest
compressed listing is read as a plain one, and a listing or a download that
inflates far beyond its bytes on the wire (a bomb) ends in one clear error
and a non-zero exit, sent once, never in an abort."""
import gzip
import zlib

from test_vlt_listing_faults import listing_of
from vlt_moto_case import VltFrontCase

MIB = 1024 * 1024


def bomb(inflated):
    """Gzip of a listing document padded with `inflated` bytes of blanks:
    well-formed XML, about a thousandth of its size on the wire."""
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
    head = b'<?xml version="1.0" encoding="UTF-8"?><ListBucketResult><Name>b</Name>'
    parts = [packer.compress(head)]
    blanks = b" " * MIB
    for _ in range(inflated // MIB):
        parts.append(packer.compress(blanks))
    parts.append(packer.compress(b"</ListBucketResult>"))
    parts.append(packer.flush())
    return b"".join(parts)


def compressed(body, headers):
    kept = [(k, v) for k, v in headers if k.lower() not in ("content-length", "content-encoding")]
    return kept + [("Content-Encoding", "gzip")], body


class CompressedRepliesTest(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="false")
        with open(self.sandbox.home_path(".vltutilconfig"), "a") as f:
            f.write("enableCompression=true\n")

    def answer_listings(self, body_of):
        """Answers every object listing with the gzip body `body_of(moto's body)`."""
        def rewrite(sent, status, headers, data):
            if listing_of(sent) != "objects" or status != 200:
                return None
            kept, body = compressed(body_of(data), headers)
            return status, kept, body
        self.front.rewrites.append(rewrite)

    def assert_refused(self, result):
        self.assertNotEqual(result.returncode, 0, result)
        self.assertLess(result.returncode, 128, result)  # no signal, no abort
        self.assertNotIn("terminate", result.stderr)
        self.assertNotIn("bad_alloc", result.stdout + result.stderr)

    def test_an_honest_compressed_listing_is_listed(self):
        self.bucket("gz-honest", ["a", "b"])
        self.answer_listings(gzip.compress)
        result = self.vlt("ls", "vlt://gz-honest")
        self.assertExit(result, 0)
        self.assertIn("vlt://gz-honest/a", result.stdout)
        self.assertIn("vlt://gz-honest/b", result.stdout)
        self.assertEqual(len([s for s in self.front.requests() if listing_of(s) == "objects"]), 1)

    def test_a_listing_that_inflates_past_its_bound_is_refused_once(self):
        self.bucket("gz-bomb", ["a"])
        body = bomb(200 * MIB)
        self.assertLess(len(body), MIB)
        self.answer_listings(lambda data: body)
        result = self.vlt("ls", "vlt://gz-bomb", timeout=120)
        self.assert_refused(result)
        self.assertIn("larger than", result.stdout + result.stderr)
        self.assertEqual(len([s for s in self.front.requests() if listing_of(s) == "objects"]), 1)

    def test_a_download_that_inflates_past_its_bound_is_refused_once(self):
        # The object's head announces 100 MiB, so the file's own bound lies
        # beyond the 64 MiB the transport lets a reply this small inflate to.
        self.bucket("gz-get", ["big"])
        body = bomb(200 * MIB)

        def rewrite(sent, status, headers, data):
            if sent.bucket != "gz-get" or sent.key != "big" or status != 200:
                return None
            if sent.method == "HEAD":
                kept = [(k, v) for k, v in headers if k.lower() != "content-length"]
                return status, kept + [("Content-Length", str(100 * MIB))], b""
            if sent.method == "GET":
                kept, sent_body = compressed(body, headers)
                return status, kept, sent_body
            return None
        self.front.rewrites.append(rewrite)
        target = self.sandbox.work_path("big")
        result = self.vlt("cp", "vlt://gz-get/big", target, "-f", "-threshold=200MB", timeout=120)
        self.assert_refused(result)
        self.assertIn("the decompressed reply exceeds", result.stdout + result.stderr)
        gets = [s for s in self.front.requests(method="GET", bucket="gz-get") if s.key == "big"]
        self.assertEqual(len(gets), 1, self.front.requests())


if __name__ == "__main__":
    import unittest
    unittest.main()
