"""Share codes end to end: create-share signs a bucket or prefix and prints
or saves the code; share-ls decodes it and lists through the signed URL
with no credentials. moto's S3 server on loopback holds the objects, behind
a small relay that answers the bucket-version header moto does not send;
boto3 is the oracle of what the bucket holds."""
import base64
import hashlib
import http.client
import http.server
import os
import threading
from urllib.parse import parse_qs, urlsplit

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

from harness import OrvexTestCase
from test_vltclient_storage import Moto
from vlt_moto_case import HINT

BUCKET = "share-bucket"


class VersionRelay:
    """Forwards every request to moto; the reply to HEAD on a bucket gains
    "x-amz-version" with `version` (none when it is None). `hook(method,
    path, range)`, when set, runs before a request is forwarded and may
    answer "cut" (the reply announces its whole body, sends half of it and
    closes), "hang" (nothing is answered until `released` is set), "deny"
    (403 AccessDenied) or "whole" (the Range header is not passed on)."""

    def __init__(self, target_port):
        relay = self
        self.version = "3.0"
        self.paths = []
        self.ranges = []  # (method, path without query, Range header or None)
        self.hook = None
        self.released = threading.Event()

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def forward(self):
                relay.paths.append((self.command, self.path))
                relay.ranges.append((self.command, self.path.split("?")[0], self.headers.get("Range")))
                action = relay.hook(self.command, self.path, self.headers.get("Range")) if relay.hook else None
                if action == "hang":
                    relay.released.wait(60)
                    self.close_connection = True
                    return
                if action == "deny":
                    denied = b"<Error><Code>AccessDenied</Code><Message>Request has expired</Message></Error>"
                    self.send_response(403)
                    self.send_header("Content-Type", "application/xml")
                    self.send_header("Content-Length", str(len(denied)))
                    self.end_headers()
                    self.wfile.write(denied)
                    return
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else None
                conn = http.client.HTTPConnection("127.0.0.1", target_port, timeout=30)
                dropped = ("host", "range") if action == "whole" else ("host",)
                headers = {k: v for k, v in self.headers.items() if k.lower() not in dropped}
                conn.request(self.command, self.path, body=body, headers=headers)
                reply = conn.getresponse()
                data = reply.read()
                self.send_response(reply.status)
                for k, v in reply.getheaders():
                    if k.lower() not in ("transfer-encoding", "connection", "content-length"):
                        self.send_header(k, v)
                bucket_only = self.path.split("?")[0].strip("/").count("/") == 0
                if self.command == "HEAD" and bucket_only and relay.version is not None:
                    self.send_header("x-amz-version", relay.version)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                try:
                    if action == "cut":
                        self.wfile.write(data[:len(data) // 2])
                        self.close_connection = True
                    elif self.command != "HEAD":
                        self.wfile.write(data)
                except ConnectionError:
                    # The client closed a body it did not mean to read.
                    self.close_connection = True
                conn.close()

            do_GET = do_PUT = do_POST = do_DELETE = do_HEAD = forward

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.released.set()
        self.server.shutdown()
        self.server.server_close()


def decode_v2(code, access):
    """The signed URL of a version-2 code, decrypted independently."""
    cipher, salt, iv = code.split("_")
    key = hashlib.pbkdf2_hmac("sha256", access.encode(), base64.b64decode(salt), 10000, 32)
    d = Cipher(algorithms.AES(key), modes.CBC(base64.b64decode(iv))).decryptor()
    padded = d.update(base64.b64decode(cipher)) + d.finalize()
    u = padding.PKCS7(128).unpadder()
    return base64.b64decode(u.update(padded) + u.finalize()).decode()


class ShareCase(OrvexTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.moto = Moto(v2=True)  # share codes are signed V2, and so is create-share
        cls.s3 = cls.moto.client()
        cls.relay = VersionRelay(cls.moto.port)
        cls.s3.create_bucket(Bucket=BUCKET)
        # A folder object holds nothing.
        for key in ("docs/a.txt", "docs/2024/b.txt", "docs/sub/", "img/c.png", "top.txt"):
            cls.s3.put_object(Bucket=BUCKET, Key=key, Body=b"" if key.endswith("/") else b"x" * 5)

    @classmethod
    def tearDownClass(cls):
        cls.relay.stop()
        cls.moto.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.relay.version = "3.0"
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.vlt("config", f"-e={self.relay.url}", "-i=AKSHARE", "-k=share/secret"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", showProgressBar="false")

    def vlt(self, *args, **kwargs):
        return self.orvex("vlt", *args, **kwargs)

    def create(self, url, *extra, access="access-88"):
        result = self.vlt("create-share", url, f"-ac={access}", *extra)
        self.assertExit(result, 0)
        return result

    def code_of(self, result):
        lines = result.stdout.splitlines()
        return lines[lines.index("Authorization Code:") + 1]


class CreateShareTest(ShareCase):
    def test_result_text_and_the_signed_url_inside(self):
        cases = [("vlt://" + BUCKET + "/docs/", "docs/"), ("vlt://" + BUCKET, None), ("vlt://" + BUCKET + "/", None)]
        for url, prefix in cases:
            with self.subTest(url=url):
                result = self.create(url, "-vp=2h")
                lines = result.stdout.splitlines()
                self.assertEqual(lines[0], "Authorization Code:")
                self.assertEqual(lines[2:6], ["", "Access Code:", "access-88", ""])
                self.assertEqual(lines[6], "Valid Until:")
                self.assertRegex(lines[7], r"^[A-Z][a-z]{2}, \d\d [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d GMT [+-]\d{4}$")
                printed = lines[1]
                self.assertTrue(printed.startswith("https://share.ostrelsky.example?v2token="), printed)
                signed = decode_v2(printed.split("v2token=", 1)[1], "access-88")
                query = parse_qs(urlsplit(signed).query)
                self.assertEqual(query.get("prefix", [None])[0], prefix)
                policy = base64.b64decode(query["Policy"][0]).decode()
                self.assertIn('{"bucket":"share-bucket"}', policy)
                self.assertEqual('"starts-with", "$key", "docs/"' in policy, prefix is not None)
                self.assertEqual(query["AWSAccessKeyId"][0], "AKSHARE")

    def test_valid_until_follows_tz(self):
        for tz, offset in (("XXX-8", "GMT +0800"), ("UTC", "GMT +0000"), ("ABC+3", "GMT -0300")):
            with self.subTest(tz=tz):
                result = self.vlt("create-share", "vlt://" + BUCKET, "-ac=access-88", env={"TZ": tz})
                self.assertExit(result, 0)
                self.assertTrue(result.stdout.splitlines()[7].endswith(offset), result.stdout)

    def test_result_file_placement(self):
        work = self.sandbox.work
        os.makedirs(os.path.join(work, "existing"))
        with open(os.path.join(work, "old.txt"), "w") as f:
            f.write("old content that is longer than nothing")
        cases = [("out/", "out/result.txt"), ("new/out.txt", "new/out.txt"), ("existing", "existing/result.txt"),
                 ("old.txt", "old.txt")]
        for dst, written in cases:
            with self.subTest(dst=dst):
                result = self.create("vlt://" + BUCKET, f"-dst={os.path.join(work, dst)}")
                path = os.path.join(work, written)
                self.assertIn(f"The result is generated to [{path}]", result.lines)
                with open(path) as f:
                    text = f.read()
                self.assertTrue(text.startswith("Authorization Code:\nhttps://"), text)
                self.assertFalse(text.endswith("\n"))

    def test_refusals_name_the_fault_and_sign_nothing(self):
        cases = [
            (("vlt://" + BUCKET, "-ac=1234567"), 3,
             "Error: Invalid access code, the length [7] must greater than or equal to 8 and less than or equal to 18"),
            (("vlt://" + BUCKET, "-ac=access-88", "-vp=0d"), 3,
             "Error: Invalid validity period [0d], the value must greater than 0"),
            (("vlt://" + BUCKET, "-ac=access-88", "-vp=1.5d"), 3,
             'Error: Invalid validity period [1.5d], parsing "1.5": invalid syntax'),
            (("s3://" + BUCKET, "-ac=access-88"), 3, "Error: cloud_url [s3://share-bucket] is not in well format"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                self.relay.paths.clear()
                result = self.vlt("create-share", *args)
                self.assertExit(result, code)
                self.assertIn(message, result.lines)
                self.assertEqual(self.relay.paths, [])

    def test_bucket_version_decides_support(self):
        cases = [("2.0", "Error: Bucket [share-bucket] cannot support to create authorization code for sharing"),
                 (None, "Error: Bucket [share-bucket] cannot support to create authorization code for sharing")]
        for version, message in cases:
            with self.subTest(version=version):
                self.relay.version = version
                result = self.vlt("create-share", "vlt://" + BUCKET, "-ac=access-88")
                self.assertExit(result, 7)
                self.assertIn(message, result.lines)
        result = self.vlt("create-share", "vlt://no-such-share-bucket", "-ac=access-88")
        self.assertExit(result, 7)
        self.assertIn("Error: Bucket [no-such-share-bucket] cannot support to create authorization code for sharing,"
                      " due to check vlt version failed", result.lines)

    def test_v4_signature_is_refused(self):
        self.set_vlt_config(signature="v4")
        result = self.vlt("create-share", "vlt://" + BUCKET, "-ac=access-88")
        self.assertExit(result, 7)
        self.assertIn("Error: Signature v4 cannot support to create authorization code for sharing", result.lines)

    def test_access_code_typed_at_the_prompt_keeps_its_blank(self):
        result = self.vlt("create-share", "vlt://" + BUCKET, stdin="access-8 \n")
        self.assertExit(result, 0)
        lines = result.stdout.splitlines()
        self.assertEqual(lines[lines.index("Access Code:") + 1], "access-8 ")
        self.assertTrue(decode_v2(self.code_of(result).split("v2token=", 1)[1], "access-8 ").startswith("http"))


class ShareLsTest(ShareCase):
    def listing(self, code, *extra, access="access-88"):
        return self.vlt("share-ls", code, f"-ac={access}", *extra)

    def test_lists_the_authorized_prefix_in_every_code_form(self):
        result = self.create("vlt://" + BUCKET + "/docs/", "-dst=" + os.path.join(self.sandbox.work, "r/"))
        path = os.path.join(self.sandbox.work, "r", "result.txt")
        with open(path) as f:
            printed = f.read().splitlines()[1]
        bare = printed.split("v2token=", 1)[1]
        for code in (printed, bare, "?v2token=" + bare, "file://" + path):
            with self.subTest(code=code[:30]):
                result = self.listing(code, "-s")
                self.assertExit(result, 0)
                shown = HINT.sub("", result.stdout).splitlines()
                self.assertEqual(shown.count("The authorized prefix is [docs/]"), 2)
                oracle = [c["Key"] for c in self.s3.list_objects(Bucket=BUCKET, Prefix="docs/")["Contents"]]
                objects = [f"vlt://{BUCKET}/{k}" for k in oracle if not k.endswith("/")]
                self.assertEqual(shown[shown.index("Object list:") + 1:][:len(objects)], objects)
                self.assertIn(f"vlt://{BUCKET}/docs/sub/", shown)
                self.assertIn("File number: 2", shown)

    def test_whole_bucket_share_pages_through_everything(self):
        code = self.code_of(self.create("vlt://" + BUCKET))
        self.relay.paths.clear()
        result = self.listing(code, "-s", "-limit=0")
        self.assertExit(result, 0)
        shown = HINT.sub("", result.stdout).splitlines()
        self.assertIn("The authorized prefix is empty, all the content of bucket can be accessed", shown)
        self.assertIn("File number: 4", shown)
        limited = self.listing(code, "-s", "-limit=2")
        shown = HINT.sub("", limited.stdout).splitlines()
        # Two of four objects: the service's marker of the next page is shown.
        self.assertTrue(any(line.startswith("Next marker: ") for line in shown), shown)
        self.assertFalse(any(line.startswith("Total size") for line in shown), shown)
        self.assertIn("File number: 2", shown)

    def test_prefix_and_options_are_checked(self):
        code = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        cases = [
            (("-prefix=img/",), "Error: Invalid prefix [img/], must start with [docs/]", 3),
            (("-format=json",), "Error: Invalid format [json], possible values are:[default]", 3),
            (("-bf=kb",), "Error: Invalid bf [kb], possible values are:[human-readable|raw]", 3),
            (("extra",), 'Error: Invalid args "[extra]", please refer to help doc', 3),
        ]
        for extra, message, exit_code in cases:
            with self.subTest(extra=extra):
                result = self.listing(code, *extra)
                self.assertExit(result, exit_code)
                self.assertIn(message, result.lines)
        narrowed = self.listing(code, "-s", "-prefix=docs/2024/")
        self.assertExit(narrowed, 0)
        self.assertIn("File number: 1", narrowed.lines)

    def test_one_level_with_d(self):
        code = self.code_of(self.create("vlt://" + BUCKET))
        self.relay.paths.clear()
        result = self.listing(code, "-d", "-s", "-prefix=docs")
        self.assertExit(result, 0)
        shown = HINT.sub("", result.stdout).splitlines()
        self.assertIn("Folder list:", shown)
        self.assertIn(f"vlt://{BUCKET}/docs/2024/", shown)
        self.assertIn(f"vlt://{BUCKET}/docs/sub/", shown)
        self.assertIn(f"vlt://{BUCKET}/docs/a.txt", shown)
        self.assertFalse(any(line.startswith("Total size") for line in shown), shown)
        listed = [p for m, p in self.relay.paths if m == "GET"]
        self.assertTrue(listed and "delimiter=/" in listed[-1] and "prefix=docs%2F" in listed[-1], listed)

    def test_bad_codes_are_refused(self):
        code = self.code_of(self.create("vlt://" + BUCKET))
        bare = code.split("v2token=", 1)[1]
        cases = [
            ((code,), "access-99", "Error: Invalid authorization code or access code, can not de"),
            (("v2token=a_b_c_d",), "access-88", "Error: Invalid v2 authorization code, can not parse"),
            ((bare[:20] + bare[24:],), "access-88", "Error: Invalid authorization code or access code"),
            (("file://" + os.path.join(self.sandbox.work, "missing.txt"),), "access-88", "Error: "),
        ]
        for args, access, message in cases:
            with self.subTest(args=args[0][:30]):
                result = self.vlt("share-ls", *args, f"-ac={access}")
                self.assertExit(result, 3)
                self.assertTrue(any(line.startswith(message) for line in result.lines), result.stdout)
        result = self.vlt("share-ls")
        self.assertExit(result, 3)
        self.assertIn("Error: Invalid args, please refer to help doc", result.lines)


class ShareCpTest(ShareCase):
    def tree(self, root):
        found = []
        for folder, dirs, files in os.walk(root):
            rel = os.path.relpath(folder, root)
            found += [os.path.normpath(os.path.join(rel, d)) + "/" for d in dirs]
            found += [os.path.normpath(os.path.join(rel, f)) for f in files]
        return sorted(found)

    def test_single_object_into_file_and_new_folder(self):
        code = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        work = self.sandbox.work
        for typed, landed in (("one.txt", "one.txt"), ("newdir/", "newdir/a.txt")):
            with self.subTest(target=typed):
                result = self.vlt("share-cp", code, os.path.join(work, typed), "-ac=access-88", "-key=docs/a.txt")
                self.assertExit(result, 0)
                with open(os.path.join(work, landed), "rb") as f:
                    self.assertEqual(f.read(), b"x" * 5)
                self.assertNotIn("Signature", result.stdout)
                self.assertEqual(result.stdout.count("The authorized prefix is [docs/]"), 2)

    def test_a_target_typed_as_a_folder_never_replaces_a_file(self):
        code = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        keep = os.path.join(self.sandbox.work, "keep.txt")
        with open(keep, "wb") as f:
            f.write(b"keep\n")
        result = self.vlt("share-cp", code, keep + "/", "-ac=access-88", "-key=docs/a.txt", "-f")
        self.assertExit(result, 3)
        self.assertIn(f"Error: Cannot download to the folder [{keep}] due to a file with the same name exits",
                      result.lines)
        with open(keep, "rb") as f:
            self.assertEqual(f.read(), b"keep\n")

    def test_keys_are_held_to_the_authorized_prefix(self):
        docs = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        whole = self.code_of(self.create("vlt://" + BUCKET))
        target = os.path.join(self.sandbox.work, "t")
        cases = [
            ((docs, "-key=img/c.png"), "Error: Invalid key [img/c.png], must start with [docs/]"),
            ((docs, "-key=docs/", "-r", "-key=top.txt"), "Error: Invalid key [top.txt], must start with [docs/]"),
            ((docs,), "Error: Invalid key [], must start with [docs/]"),
            ((whole,), "Error: No key specified for download, please specify the key parameter"),
        ]
        for args, message in cases:
            with self.subTest(args=args[1:]):
                result = self.vlt("share-cp", args[0], target, "-ac=access-88", *args[1:])
                self.assertExit(result, 3)
                self.assertIn(message, result.lines)
                self.assertFalse(os.path.exists(target))

    def test_recursive_download_with_and_without_flat(self):
        code = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        cases = [((), ["docs/", "docs/2024/", "docs/2024/b.txt", "docs/a.txt", "docs/sub/"]),
                 (("-flat",), ["2024/", "2024/b.txt", "a.txt", "sub/"])]
        for extra, want in cases:
            with self.subTest(extra=extra):
                target = os.path.join(self.sandbox.work, "tree" + "".join(extra))
                result = self.vlt("share-cp", code, target, "-ac=access-88", "-r", "-f", *extra)
                self.assertExit(result, 0)
                self.assertEqual(self.tree(target), want)
                self.assertNotIn("Signature=", result.stdout)
                # The costs of the objects are the run's statistics.
                metrics = [line for line in result.lines if line.startswith("Metrics [")]
                self.assertEqual(len(metrics), 1, result.stdout)
                self.assertNotIn("max cost:n/a", metrics[0])

    def test_a_second_run_under_u_skips_what_is_unchanged(self):
        code = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        target = os.path.join(self.sandbox.work, "again")
        self.assertExit(self.vlt("share-cp", code, target, "-ac=access-88", "-r", "-f"), 0)
        for folder, _, files in os.walk(target):
            for name in files:
                os.utime(os.path.join(folder, name), (4102444800, 4102444800))  # newer than the objects
        again = self.vlt("share-cp", code, target, "-ac=access-88", "-r", "-f", "-u")
        self.assertExit(again, 0)
        self.assertIn("OK count:           3         Failed count:       0         ", again.lines, again.stdout)
        self.assertIn("Succeed count:      0         Skip count:         3         ", again.lines, again.stdout)

    def test_dry_run_writes_nothing(self):
        code = self.code_of(self.create("vlt://" + BUCKET + "/docs/"))
        target = os.path.join(self.sandbox.work, "dry")
        single = self.vlt("share-cp", code, os.path.join(self.sandbox.work, "one.txt"), "-ac=access-88",
                          "-key=docs/a.txt", "-dryRun")
        self.assertExit(single, 0)
        self.assertTrue(any(line.startswith("Download dry run successfully, 5B,") for line in single.lines),
                        single.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.sandbox.work, "one.txt")))
        batch = self.vlt("share-cp", code, target, "-ac=access-88", "-r", "-f", "-dryRun")
        self.assertExit(batch, 0)
        self.assertFalse(os.path.exists(target))

    def test_keys_that_climb_out_are_not_written(self):
        bucket = "share-escape"
        self.s3.create_bucket(Bucket=bucket)
        self.s3.put_object(Bucket=bucket, Key="p/ok.txt", Body=b"ok")
        self.s3.put_object(Bucket=bucket, Key="p/../../escaped.txt", Body=b"bad")
        # A blank folder segment would land on the key without it.
        self.s3.put_object(Bucket=bucket, Key="p/x/same.txt", Body=b"good")
        self.s3.put_object(Bucket=bucket, Key="p/x//same.txt", Body=b"bad")
        code = self.code_of(self.create("vlt://" + bucket + "/p/"))
        target = os.path.join(self.sandbox.work, "inner", "t")
        result = self.vlt("share-cp", code, target, "-ac=access-88", "-r", "-f", "-flat")
        self.assertExit(result, 8)
        self.assertEqual(self.tree(target), ["ok.txt", "x/", "x/same.txt"])
        self.assertIn("Succeed count:      2         Failed count:       2         ", result.lines, result.stdout)
        with open(os.path.join(target, "x", "same.txt"), "rb") as f:
            self.assertEqual(f.read(), b"good")
        self.assertFalse(os.path.exists(os.path.join(self.sandbox.work, "escaped.txt")))
        self.assertFalse(os.path.exists(os.path.join(self.sandbox.work, "inner", "escaped.txt")))
