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


class CorruptedDownloadTest(VerificationCase):
    """A GET body with one byte flipped, its length kept; the object has no
    md5chksum, so -vmd5 goes by its entity tag."""

    def setUp(self):
        super().setUp()
        self.corrupted = set()  # the keys whose GET bodies are corrupted

        def flip_one_byte(sent, status, headers, body):
            if sent.method != "GET" or sent.key not in self.corrupted or status not in (200, 206):
                return None
            first = 0
            if status == 206:
                first = int(CONTENT_RANGE.fullmatch(header(headers, "content-range")).group(1))
            at = FLIPPED_AT - first
            if not 0 <= at < len(body):
                return None
            return status, headers, body[:at] + bytes([body[at] ^ 0x01]) + body[at + 1:]

        self.front.rewrites.append(flip_one_byte)

    def gets(self, bucket, key):
        return [s for s in self.front.requests(method="GET", bucket=bucket) if s.key == key]

    def test_a_flipped_byte_fails_the_md5_check_and_keeps_the_old_file(self):
        body = os.urandom(3 * MIB + 5)
        # (case, options, GETs: the single request tried again, the ranges once each)
        cases = [("single", [], 2), ("ranged", ["-threshold=1MB", "-ps=1MB"], 4)]
        for name, options, gets in cases:
            with self.subTest(case=name):
                bucket = f"flip-{name}"
                self.bucket(bucket, ["k.bin"], body=body)
                target = self.sandbox.work_path(f"{name}.bin")
                with open(target, "wb") as f:
                    f.write(b"old content")
                self.corrupted = {"k.bin"}
                self.front.clear()
                result = self.vlt("cp", f"vlt://{bucket}/k.bin", target, "-vmd5", *options)
                self.assertExit(result, 6)
                self.assertIn(f"Verify md5 failed after downloading file [{target}], local md5 [{md5(flipped(body))}] "
                              f"remote md5 [{md5(body)}]", result.stdout)
                self.assertNotIn("Cannot get the valid md5 value", result.stdout)
                self.assertEqual(len(self.gets(bucket, "k.bin")), gets)
                self.assertEqual(self.read(target), b"old content")
                self.assertEqual(self.leftovers(self.sandbox.work), [])
                # Nothing of the failed run is resumed: the next one fetches it whole.
                self.corrupted = set()
                again = self.vlt("cp", f"vlt://{bucket}/k.bin", target, "-vmd5", *options)
                self.assertExit(again, 0)
                self.assertIn(f", {md5(body)}, vlt://{bucket}/k.bin --> {target}", again.stdout)
                self.assertEqual(self.read(target), body)

    def test_a_folder_download_counts_the_corrupted_object_as_failed(self):
        self.bucket("flip-folder", ["d/bad.bin", "d/good.bin"], body=b"x" * 100)
        self.corrupted = {"d/bad.bin"}
        out = self.sandbox.work_path("dl")
        result = self.vlt("cp", "vlt://flip-folder/d/", out, "-r", "-f", "-vmd5")
        self.assertExit(result, 8)
        failed = self.report("failed", result)
        self.assertEqual(len(failed), 1, failed)
        self.assertIn("vlt://flip-folder/d/bad.bin", failed[0])
        self.assertIn("VerifyMd5Error, detail:Verify md5 failed after downloading file", failed[0])
        self.assertEqual(self.read(os.path.join(out, "d", "good.bin")), b"x" * 100)
        self.assertFalse(os.path.exists(os.path.join(out, "d", "bad.bin")))

    def test_a_tag_that_is_no_md5_keeps_the_warning(self):
        body = b"parts of one upload" * 10
        self.bucket("flip-none", ["sealed.bin"], body=body)
        self.put_in_parts("flip-none", "multi.bin", body)

        def sealed_with_a_key(sent, status, headers, data):
            # Encrypted with a key of its own, a one-request object's tag is no MD5.
            if sent.method == "GET" and sent.key == "sealed.bin":
                kept = [(k, v) for k, v in headers if k.lower() != "etag"]
                return status, kept + [("ETag", '"0123456789abcdef0123456789abcdef"'),
                                       ("x-amz-server-side-encryption", "aws:kms")], data
            return None

        self.front.rewrites.append(sealed_with_a_key)
        for key in ("multi.bin", "sealed.bin"):
            with self.subTest(key=key):
                target = self.sandbox.work_path(key)
                result = self.vlt("cp", f"vlt://flip-none/{key}", target, "-vmd5")
                self.assertExit(result, 0)
                self.assertIn(f"Cannot get the valid md5 value of key [{key}] in bucket [flip-none] to check",
                              result.stdout)
                self.assertEqual(self.read(target), body)


class MissingAfterUploadTest(VerificationCase):
    """-vlength whose HEAD answers 404 right after the upload answered 200."""

    def lose(self, bucket, key):
        def head_not_found(sent, headers):
            if sent.method == "HEAD" and sent.bucket == bucket and sent.key == key:
                return 404, "NoSuchKey", "The specified key does not exist."
            return None
        self.front.faults.append(head_not_found)

    def test_a_lost_object_fails_the_upload(self):
        cases = [("single", 100, []), ("multipart", 11 * MIB, ["-threshold=5MB", "-ps=5MB"])]
        for name, size, options in cases:
            with self.subTest(case=name):
                bucket = f"lost-{name}"
                self.bucket(bucket, [])
                path = self.sandbox.work_path(f"{name}.bin")
                with open(path, "wb") as f:
                    f.write(b"z" * size)
                self.lose(bucket, "k.bin")
                result = self.vlt("cp", path, f"vlt://{bucket}/k.bin", "-vlength", *options)
                self.assertExit(result, 6)
                self.assertIn(f"Verify length failed after uploading file [{path}], local length [{size}], the "
                              f"uploaded key [k.bin] in the bucket [{bucket}] is missing", result.stdout)
                self.assertNotIn("can not verify length", result.stdout)
                self.assertNotIn("Upload successfully", result.stdout)

    def test_a_folder_upload_counts_and_records_the_lost_object(self):
        self.bucket("lost-folder", [])
        self.sandbox.write("up/kept.txt", "kept")
        self.sandbox.write("up/lost.txt", "lost")
        self.lose("lost-folder", "lost.txt")
        result = self.vlt("cp", self.sandbox.work_path("up"), "vlt://lost-folder", "-r", "-f", "-flat", "-vlength")
        self.assertExit(result, 8)
        failed = self.report("failed", result)
        self.assertEqual(len(failed), 1, failed)
        self.assertIn(f"{self.sandbox.work_path('up/lost.txt')} --> vlt://lost-folder/lost.txt", failed[0])
        self.assertIn("error message [VerifyLengthError, detail:Verify length failed after uploading file", failed[0])
        succeed = self.report("succeed", result)
        self.assertEqual(len(succeed), 1, succeed)
        self.assertIn("vlt://lost-folder/kept.txt", succeed[0])


if __name__ == "__main__":
    import unittest
    unittest.main()
