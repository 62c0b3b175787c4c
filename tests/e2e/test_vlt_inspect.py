"""`orvex vlt` mb, stat, cat, hash and mkdir against moto's S3 server (or
the gateway, see store_server), with boto3 reading back what the tool did
and laying out what it reads."""
import base64
import hashlib
import os
import unittest

from store_server import per_server
from vlt_moto_case import VltMotoCase, when

ALL_USERS = "uri=http://acs.amazonaws.com/groups/global/AllUsers"
NOTICE = ("Notice: If the configured endpoint is a global domain name, you may need to wait serveral minutes before "
          "performing uploading operations on the created bucket. Therefore, configure the endpoint to a regional "
          "domain name if you want instant uploading operations on the bucket.")


def crc64_xz(data):
    crc = 0xFFFFFFFFFFFFFFFF
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ (0xC96C5795D7870F42 if crc & 1 else 0)
    return crc ^ 0xFFFFFFFFFFFFFFFF


def buckets(s3):
    return {b["Name"] for b in s3.list_buckets()["Buckets"]}


class MbTest(VltMotoCase):
    def test_creates_buckets_with_acl(self):
        # The tool signs V4 for the region "region" (it is not configured);
        # moto keeps a bucket only in the region a request is signed for. The
        # gateway takes only its zone group's name, "default".
        location = per_server(moto="region", rgw="default")
        result = self.vlt("mb", "vlt://mb-made.x-1", "-acl=public-read", "-sc=warm", f"-location={location}")
        self.assertExit(result, 0)
        self.addCleanup(self.s3.delete_bucket, Bucket="mb-made.x-1")
        self.assertEqual(result.lines[0], "Create bucket [mb-made.x-1] successfully, request id []")
        self.assertEqual(result.lines[1], NOTICE)
        grants = self.s3.get_bucket_acl(Bucket="mb-made.x-1")["Grants"]
        self.assertIn(("READ", "http://acs.amazonaws.com/groups/global/AllUsers"),
                      [(g["Permission"], g["Grantee"].get("URI")) for g in grants])

    def test_bad_command_lines_create_nothing(self):
        before = buckets(self.s3)
        cases = [
            (("vlt://Upper",), "Error: cloud_url [vlt://Upper] is not in well format"),
            (("vlt://mb-x/",), "Error: cloud_url [vlt://mb-x/] is not in well format"),
            (("vlt://mb-x/key",), "Error: cloud_url [vlt://mb-x/key] is not in well format"),
            (("vlt://mb-x", "-acl=open"), None),
            (("vlt://mb-x", "-az=3az"), "Error: Invalid az [3az], possible values are:[multi-az]"),
            (("vlt://mb-x", "-sc=hot"), None),
            (("vlt://mb-x", "more"), None),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.vlt("mb", *args)
                self.assertExit(result, 3)
                if message:
                    self.assertIn(message, result.lines)
        self.assertEqual(buckets(self.s3), before)

    def test_refused_creation_is_an_executed_error(self):
        # moto refuses a region other than the one the request is signed for;
        # the gateway any other than its zone group's.
        result = self.vlt("mb", "vlt://mb-refused", "-location=us-east-1")
        self.assertExit(result, 6)
        code = per_server(moto="IllegalLocationConstraintException", rgw="InvalidLocationConstraint")
        self.assertTrue(result.lines[0].startswith(
            f"Create bucket [mb-refused] failed, status [400], error code [{code}]"), result.lines)
        self.assertNotIn("mb-refused", buckets(self.s3))


class StatTest(VltMotoCase):
    def test_object_properties(self):
        self.bucket("st-obj", [])
        self.s3.put_object(Bucket="st-obj", Key="doc.txt", Body=b"0123456789", ContentType="text/plain",
                           Metadata={"md5chksum": "abc", "owner": "me"})
        self.s3.put_object(Bucket="st-obj", Key="folder/", Body=b"")
        head = self.s3.head_object(Bucket="st-obj", Key="doc.txt")
        result = self.vlt("stat", "vlt://st-obj/doc.txt", "-bf=raw")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, [
            "Key:", "  vlt://st-obj/doc.txt", "LastModified:", "  " + when(head["LastModified"]), "Size:", "  10B",
            "StorageClass:", "  standard", "MD5:", "  abc", "ETag:", "  " + head["ETag"].strip('"'),
            "ContentType:", "  text/plain", "Type:", "  file", "Metadata:", "  owner=me"])
        result = self.vlt("stat", "vlt://st-obj/folder/")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[-2:], ["Type:", "  folder"])

    def test_acl_names(self):
        self.bucket("st-acl", [])
        for acl in ("private", "public-read"):
            with self.subTest(acl=acl):
                self.s3.put_object(Bucket="st-acl", Key=acl, Body=b"x", ACL=acl)
                result = self.vlt("stat", f"vlt://st-acl/{acl}", "-acl")
                self.assertExit(result, 0)
                self.assertEqual(result.lines[-2:], ["Acl:", "  " + acl])
        owner = self.s3.get_bucket_acl(Bucket="st-acl")["Owner"]["ID"]
        grants = [
            ({"GrantRead": ALL_USERS, "GrantWrite": ALL_USERS}, "public-read-write"),
            ({"GrantWrite": ALL_USERS}, "<AccessControlPolicy>"),
        ]
        for grant, want in grants:
            with self.subTest(grant=grant):
                self.s3.put_bucket_acl(Bucket="st-acl", GrantFullControl=f"id={owner}", **grant)
                result = self.vlt("stat", "vlt://st-acl", "-acl")
                self.assertExit(result, 0)
                self.assertEqual(result.lines[-2], "Acl:")
                self.assertTrue(result.lines[-1].startswith("  " + want), result.lines[-1])

    def test_everybody_reading_the_acl_is_not_private(self):
        self.bucket("st-acp", ["k"])
        owner = self.s3.get_object_acl(Bucket="st-acp", Key="k")["Owner"]["ID"]
        self.s3.put_object_acl(Bucket="st-acp", Key="k", GrantFullControl=f"id={owner}", GrantReadACP=ALL_USERS)
        result = self.vlt("stat", "vlt://st-acp/k", "-acl")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[-2], "Acl:")
        acl = result.lines[-1]
        self.assertIn("<Grant><Grantee><Canned>http://acs.amazonaws.com/groups/global/AllUsers</Canned></Grantee>"
                      "<Permission>READ_ACP</Permission></Grant>", acl)

    def test_bucket_properties(self):
        self.bucket("st-bucket", ["k"])
        for url in ("vlt://st-bucket", "vlt://st-bucket/"):
            with self.subTest(url=url):
                result = self.vlt("stat", url, "-acl")
                self.assertExit(result, 0)
                lines = result.lines
                # The gateway's head of a bucket names no region.
                self.assertEqual(lines[:8], ["Bucket:", "  vlt://st-bucket", "StorageClass:", "  standard",
                                             "Location:", "  " + per_server(moto="us-east-1", rgw=""),
                                             "VltVersion:", "  "])
                self.assertIn("BucketType:", lines)
                self.assertEqual(lines[-2:], ["Acl:", "  private"])

    def test_failures(self):
        cases = [
            (("vlt://st-none/k",), 6),
            (("vlt://st-none",), 6),
            (("vlt://st-none/k", "-bf=x"), 3),
            (("vlt://st-none/k", "-payer=x"), 3),
            (("vlt://a",), 3),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                self.assertExit(self.vlt("stat", *args), code)


class CatTest(VltMotoCase):
    LIMIT = 10 * 1024 * 1024

    def test_content_byte_for_byte_up_to_the_limit(self):
        self.bucket("cat-ok", [])
        bodies = {"text": b"line\r\nnext\n", "empty": b"", "binary": bytes(range(256)),
                  "limit": b"a" * self.LIMIT}
        for key, body in bodies.items():
            self.s3.put_object(Bucket="cat-ok", Key=key, Body=body)
        for key, body in bodies.items():
            with self.subTest(key=key):
                result = self.orvex_bytes("cat", f"vlt://cat-ok/{key}")
                self.assertEqual(result, body + b"\n")
        self.s3.put_object(Bucket="cat-ok", Key="big", Body=b"a" * (self.LIMIT + 1))
        result = self.vlt("cat", "vlt://cat-ok/big")
        self.assertExit(result, 6)
        self.assertEqual(result.lines,
                         [f"Error: The file size [{self.LIMIT + 1}] is too large, the supported maximum size is 10MB"])

    def orvex_bytes(self, *args):
        import subprocess
        from harness.env import build_env
        from harness.runner import orvex_binary
        proc = subprocess.run([orvex_binary(), "vlt", *args], cwd=self.sandbox.work, capture_output=True,
                              env=build_env(self.sandbox.home, self.standin, None), timeout=60)
        self.assertEqual(proc.returncode, 0, proc.stdout[-500:])
        return proc.stdout

    def test_failures(self):
        self.bucket("cat-f", [])
        cases = [
            (("vlt://cat-f",), 3, "Error: The key is not specified"),
            (("vlt://cat-f/",), 3, "Error: The key is not specified"),
            (("vlt://cat-f/missing",), 6, None),
            (("vlt://cat-f/k", "-payer=me"), 3, None),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = self.vlt("cat", *args)
                self.assertExit(result, code)
                if message:
                    self.assertEqual(result.lines, [message])


class HashTest(VltMotoCase):
    def test_md5_and_crc64_of_local_files(self):
        data = {"empty": b"", "some": os.urandom(20000)}
        for name, body in data.items():
            with open(self.sandbox.work_path(name), "wb") as f:
                f.write(body)
        os.symlink("some", self.sandbox.work_path("link"))
        os.mkdir(self.sandbox.work_path("dir"))
        os.symlink("dir", self.sandbox.work_path("dirlink"))
        for name in ("empty", "some", "link"):
            body = data.get(name, data["some"])
            digest = hashlib.md5(body).digest()
            with self.subTest(name=name):
                result = self.vlt("hash", name)
                self.assertExit(result, 0)
                self.assertEqual(result.lines, ["{:<20}{}".format("hex_md5:", digest.hex()),
                                                "{:<20}{}".format("base64_md5:", base64.b64encode(digest).decode())])
                result = self.vlt("hash", name, "-type=crc64")
                self.assertExit(result, 0)
                self.assertEqual(result.lines, ["{:<20}{}".format("crc64_ecma:", crc64_xz(body))])
        cases = [
            ((), 3, "Error: Invalid args, please refer to help doc"),
            (("missing", "-type=nosuch"), 1, None),
            (("dir",), 3, f"Error: The file url [{self.sandbox.work_path('dir')}] is a folder, not a valid file"),
            (("dirlink",), 3, None),
            (("some", "-type=MD5"), 3, "Error: Invalid type [MD5], possible values are:[md5|crc64]"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = self.vlt("hash", *args)
                self.assertExit(result, code)
                if message:
                    self.assertIn(message, result.lines)


class MkdirTest(VltMotoCase):
    def keys(self, bucket):
        return sorted(c["Key"] for c in self.objects(bucket))

    def test_levels_in_a_bucket(self):
        self.bucket("mk-lv", [])
        result = self.vlt("mkdir", "vlt://mk-lv/a/b//c/")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, [
            "The bucket [mk-lv] does not support POSIX, create folder(s) step by step",
            "Create folder [vlt://mk-lv/a/] successfully, request id []",
            "Create folder [vlt://mk-lv/a/b/] successfully, request id []",
            "Create folder [vlt://mk-lv/a/b//] successfully, request id []",
            "Create folder [vlt://mk-lv/a/b//c/] successfully, request id []"])
        self.assertEqual(self.keys("mk-lv"), ["a/", "a/b/", "a/b//", "a/b//c/"])

    def test_local_folders(self):
        result = self.vlt("mkdir", "here/there")
        self.assertExit(result, 0)
        path = self.sandbox.work_path("here", "there")
        self.assertEqual(result.lines, [f"Create folder(s) [{path}] in the local file system successfully"])
        self.assertTrue(os.path.isdir(path))

    def test_cloud_words_never_become_local_folders(self):
        self.bucket("mk-bad", [])
        cases = [
            (("vlt://",), "Error: cloud_url [vlt://] is not in well format"),
            (("vlt://mk-bad/x", "second"), None),
            (("vlt://mk-bad/x", "-nosuch"), None),
            (("vlt://mk-bad",), "Error: No folder(s) specified to create in the bucket [mk-bad]"),
            (("vlt://Mk_Bad/x",), "Error: bucket [Mk_Bad] in cloud_url [vlt://Mk_Bad/x] is not in well format"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.vlt("mkdir", *args)
                self.assertExit(result, 3)
                if message:
                    self.assertIn(message, result.lines)
        self.assertEqual(os.listdir(self.sandbox.work), [])
        self.assertEqual(self.keys("mk-bad"), [])


if __name__ == "__main__":
    unittest.main()
