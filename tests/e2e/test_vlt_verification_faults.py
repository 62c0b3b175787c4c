"""What `orvex vlt` makes of servers that answer in their own dialect or
corrupt what they send: a copy's entity tag written without quotes, a GET
body with one byte flipped, and an object that is missing right after its
upload was answered. moto sits behind the loopback front, whose rewrite
and fault hooks play those servers."""
import hashlib
import os
import re

from vlt_moto_case import VltFrontCase

MIB = 1024 * 1024
# An entity tag inside a reply document, quoted as moto writes it.
QUOTED_TAG = re.compile(rb"<ETag>(?:&quot;|&#34;|\")([^<]*?)(?:&quot;|&#34;|\")</ETag>")
CONTENT_RANGE = re.compile(r"bytes (\d+)-(\d+)/\d+")
FLIPPED_AT = 10  # the object's byte the corrupting front flips


def md5(data):
    return hashlib.md5(data).hexdigest()


def flipped(data):
    return data[:FLIPPED_AT] + bytes([data[FLIPPED_AT] ^ 0x01]) + data[FLIPPED_AT + 1:]


def header(headers, name):
    return next((v for k, v in headers if k.lower() == name), None)


class VerificationCase(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="false", maxRetryCount="1")

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def leftovers(self, folder):
        return [n for n in os.listdir(folder) if n.endswith(".vlt.temp")]

    def report(self, kind, result):
        task = re.findall(r"Task id: (\S+)", result.stdout)[-1]
        out = self.sandbox.home_path(".vltutil_output")
        [name] = [n for n in os.listdir(out) if f"_{kind}_report_" in n and n.endswith(f"_{task}.txt")]
        with open(os.path.join(out, name)) as f:
            records = [line.split("ZZ ", 1)[-1] for line in f.read().splitlines()]
        return [r for r in records if " --> " in r and not r.startswith("[")]


class UnquotedCopyTagTest(VerificationCase):
    """A store that writes the CopyObjectResult's tag bare while HEAD and
    the listing quote it."""

    def setUp(self):
        super().setUp()
        self.bare = []

        def bare_copy_tag(sent, status, headers, body):
            if sent.method == "PUT" and b"<CopyObjectResult" in body and QUOTED_TAG.search(body):
                self.bare.append(sent.key)
                return status, headers, QUOTED_TAG.sub(rb"<ETag>\1</ETag>", body)
            return None

        self.front.rewrites.append(bare_copy_tag)

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def test_a_single_request_copy_and_a_move_take_the_bare_tag_as_the_same(self):
        for command in ("cp", "mv"):
            with self.subTest(command=command):
                source, target = f"uq-{command}-src", f"uq-{command}-dst"
                self.bucket(source, ["a"], body=b"copied bytes")
                self.bucket(target, [])
                self.bare.clear()
                result = self.vlt(command, f"vlt://{source}/a", f"vlt://{target}/d")
                self.assertExit(result, 0)
                self.assertEqual(self.bare, ["d"])
                self.assertNotIn("changed", result.stdout)
                got = self.s3.get_object(Bucket=target, Key="d")["Body"].read()
                self.assertEqual(got, b"copied bytes")
                self.assertEqual(self.keys(source), [] if command == "mv" else ["a"])

    def test_a_folder_move_moves_every_object(self):
        self.bucket("uq-mvr-src", ["p/one", "p/two", "p/sub/three"], body=b"moved")
        self.bucket("uq-mvr-dst", [])
        result = self.vlt("mv", "vlt://uq-mvr-src/p/", "vlt://uq-mvr-dst/q/", "-r", "-f", "-flat")
        self.assertExit(result, 0)
        self.assertEqual(sorted(self.bare), ["q/one", "q/sub/three", "q/two"])
        self.assertEqual(self.keys("uq-mvr-src"), [])
        # With -flat the prefix's folder object comes too.
        self.assertEqual(self.keys("uq-mvr-dst"), ["q/", "q/one", "q/sub/three", "q/two"])

    def test_check_by_tag_compares_them_quotes_aside(self):
        self.bucket("uq-check-src", ["k"], body=b"same")
        self.bucket("uq-check-dst", ["k"], body=b"same")
        self.bucket("uq-check-other", ["k"], body=b"else")

        def bare_head_tag(sent, status, headers, body):
            if sent.method == "HEAD" and sent.bucket != "uq-check-src":
                return status, [(k, v.strip('"') if k.lower() == "etag" else v) for k, v in headers], body
            return None

        self.front.rewrites.append(bare_head_tag)
        self.assertExit(self.vlt("check", "vlt://uq-check-src/k", "vlt://uq-check-dst/k", "-vetag"), 0)
        # A tag that differs still fails, whatever its quotes.
        other = self.vlt("check", "vlt://uq-check-src/k", "vlt://uq-check-other/k", "-vetag")
        self.assertNotEqual(other.returncode, 0, other.stdout)
        self.assertIn(f"the etag of vlt://uq-check-src/k is [\"{md5(b'same')}\"], but vlt://uq-check-other/k's "
                      f"is [{md5(b'else')}]", other.stdout)


if __name__ == "__main__":
    import unittest
    unittest.main()
