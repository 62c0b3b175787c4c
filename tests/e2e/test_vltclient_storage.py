"""The storage client library against a real S3-compatible server on
loopback (moto's server mode), driven by the test tool vlt_probe; boto3 is
the oracle of what landed. Faults come from the harness stand-in."""

import hashlib
import importlib.util
import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

import boto3
from botocore.config import Config

from harness import CloseMidBody, Hang, OrvexTestCase, Response, orvex_binary, run_program

import storage_signature_oracle as oracle
from store_server import only_on_moto, store_server

AK, SK = "AKVLTTEST", "sk/vlt+secret"
BUCKET = "probe-bucket"
ODD_KEYS = ["plain.txt", "a b.txt", "a+b", "100%", "hash#tag", "what?", "caf\u00e9", "\u4e2d\u6587/\u6587\u4ef6",
            "a//b", "./dot", "dir/"]


def probe_binary():
    path = os.environ.get("VLT_PROBE") or os.path.join(os.path.dirname(orvex_binary()), "src", "vltclient",
                                                       "vlt_probe")
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"vlt_probe not built at {path}: build the vlt_probe target")
    return path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def owns_listener(pid, port):
    """Whether process `pid` holds the socket listening on 127.0.0.1:`port`.

    Two test files may pick the same free port at once; the one whose server
    lost the race must not talk to the other's server."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    cols = line.split()
                    if cols[3] == "0A" and int(cols[1].rsplit(":", 1)[1], 16) == port:
                        inodes.add(cols[9])
        except OSError:
            continue
    fd_dir = f"/proc/{pid}/fd"
    try:
        links = [os.readlink(os.path.join(fd_dir, fd)) for fd in os.listdir(fd_dir)]
    except OSError:
        return False
    return any(link == f"socket:[{inode}]" for link in links for inode in inodes)


class Moto:
    """One moto server on loopback for the life of a test class. `v2`: the
    tests sign V2 against it (harness/moto_v2_server.py says why that needs
    a mended server). It takes any keys."""
    name = "moto"
    access_key, secret_key = "a", "b"

    def __init__(self, env=None, v2=False):
        if importlib.util.find_spec("moto") is None:
            raise RuntimeError(f"the python module moto is missing from {sys.executable}: `make test` sets up a "
                               "python that has it (see README.md)")
        full_env = dict(os.environ, **(env or {}))
        for v in ("HTTP_PROXY", "HTTPS_PROXY", "http_proxy", "https_proxy"):
            full_env.pop(v, None)
        server = [os.path.join(os.path.dirname(__file__), "harness", "moto_v2_server.py")] if v2 else ["-m", "moto.server"]
        failures = []
        for _ in range(5):
            failure = self._start([sys.executable, *server], full_env)
            if failure is None:
                return
            failures.append(failure)
        raise RuntimeError("moto's server did not start; its last output:\n" + failures[-1])

    def _start(self, command, env):
        """None once the server listens; else what it wrote before it ended."""
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        # Its output is kept (in a file, so that a chatty server never blocks
        # on a full pipe) for the message of a server that does not start.
        with tempfile.TemporaryFile() as log:
            self.proc = subprocess.Popen([*command, "-H", "127.0.0.1", "-p", str(self.port)],
                                         stdout=log, stderr=subprocess.STDOUT, env=env)
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and self.proc.poll() is None:
                if owns_listener(self.proc.pid, self.port):
                    return None
                time.sleep(0.1)
            self.stop()
            log.seek(0)
            return log.read().decode(errors="replace")[-4000:] or f"nothing (exit status {self.proc.returncode})"

    def client(self, service="s3", ak="a", sk="b"):
        return boto3.client(service, endpoint_url=self.url, aws_access_key_id=ak, aws_secret_access_key=sk,
                            region_name="us-east-1", config=Config(s3={"addressing_style": "path"}))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class StorageCase(OrvexTestCase):
    moto_env = None

    @classmethod
    def setUpClass(cls):
        cls.probe_path = probe_binary()
        super().setUpClass()
        # The cases sign V2 and V4; the gateway's user has the secret SK.
        cls.moto = store_server(v2=True, env=cls.moto_env, access_key=AK, secret_key=SK)
        cls.s3 = cls.moto.client()
        cls.s3.create_bucket(Bucket=BUCKET)

    @classmethod
    def tearDownClass(cls):
        cls.moto.stop()
        super().tearDownClass()

    def probe(self, *args, sig="v4", endpoint=None, ak=None, sk=SK, extra=(), timeout=60, path_style=True, env=None):
        if ak is None:
            ak = self.moto.access_key
        argv = [self.probe_path, f"--endpoint={endpoint or self.moto.url}", f"--ak={ak}", f"--sk={sk}",
                f"--sig={sig}", *(["--path-style"] if path_style else []), *extra, *args]
        result = run_program(argv, sandbox=self.sandbox, standin=self.standin, timeout=timeout, env=env)
        lines = result.stdout.splitlines()
        self.assertTrue(lines, f"no output\n{result}")
        return json.loads(lines[-1])

    def ok(self, *args, **kwargs):
        out = self.probe(*args, **kwargs)
        self.assertNotIn("error", out, f"{args}: {out}")
        return out

    def write(self, name, data):
        path = os.path.join(self.sandbox.work, name)
        with open(path, "wb") as f:
            f.write(data)
        return path


class MotoV2Test(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        only_on_moto("moto's own V2 routing")

    def test_v2_signature_with_four_slashes_reaches_s3(self):
        # moto reads such a header as a V4 credential scope naming no
        # service; the server of the V2 cases lists the buckets all the same.
        moto = Moto(v2=True)
        self.addCleanup(moto.stop)
        moto.client().create_bucket(Bucket="v2-slashes")
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        for auth in ("AWS AK:ab/cd/ef/gh/ij=", "AWS AK:abcdefgh="):
            with self.subTest(auth=auth):
                request = urllib.request.Request(moto.url + "/", headers={"Authorization": auth})
                with opener.open(request, timeout=30) as answer:
                    self.assertIn(b"<Name>v2-slashes</Name>", answer.read())


class ObjectRoundTripTest(StorageCase):
    def test_put_get_head_list_delete_odd_keys_under_v2_and_v4(self):
        for sig in ("v2", "v4"):
            prefix = f"{sig}/"
            for i, key in enumerate(ODD_KEYS):
                with self.subTest(sig=sig, key=key):
                    body = f"{sig}-{i}-{key}".encode()
                    src = self.write("body.bin", body)
                    self.ok("put", BUCKET, prefix + key, src, sig=sig,
                            extra=("--meta=color=blue",))
                    got = self.s3.get_object(Bucket=BUCKET, Key=prefix + key)
                    self.assertEqual(got["Body"].read(), body)
                    self.assertEqual(got["Metadata"], {"color": "blue"})
                    head = self.ok("head", BUCKET, prefix + key, sig=sig)
                    self.assertEqual(head["length"], len(body))
                    self.assertEqual(head["metadata"], {"color": "blue"})
                    out = os.path.join(self.sandbox.work, "out.bin")
                    part = self.ok("get", BUCKET, prefix + key, out, "bytes=1-3", sig=sig)
                    self.assertEqual(part["read"], 3)
                    with open(out, "rb") as f:
                        self.assertEqual(f.read(), body[1:4])
            listed = self.ok("list", BUCKET, prefix, sig=sig)["keys"]
            oracle = [o["Key"] for o in self.s3.list_objects(Bucket=BUCKET, Prefix=prefix)["Contents"]]
            self.assertEqual(sorted(listed), sorted(oracle))
            self.assertEqual(sorted(listed), sorted(prefix + k for k in ODD_KEYS))
            deleted = self.ok("dels", BUCKET, *[prefix + k for k in ODD_KEYS[:4]], sig=sig)["deleted"]
            self.assertEqual(sorted(deleted), sorted(prefix + k for k in ODD_KEYS[:4]))
            self.ok("del", BUCKET, prefix + ODD_KEYS[4], sig=sig)
            left = {o["Key"] for o in self.s3.list_objects(Bucket=BUCKET, Prefix=prefix).get("Contents", [])}
            self.assertEqual(left, {prefix + k for k in ODD_KEYS[5:]})

    def test_listing_pages_with_delimiter_and_markers(self):
        for key in ("p/a", "p/b", "p/c/1", "p/c/2", "p/d", "p/e"):
            self.s3.put_object(Bucket=BUCKET, Key=key, Body=b"x")
        top = self.ok("list", BUCKET, "p/", "/")
        self.assertEqual(top["keys"], ["p/a", "p/b", "p/d", "p/e"])
        self.assertEqual(top["prefixes"], ["p/c/"])
        seen, marker = [], ""
        for _ in range(10):  # a listing that never moves on would loop here
            page = self.ok("list", BUCKET, "p/", "", marker, "2")
            seen += page["keys"]
            if not page["truncated"]:
                break
            self.assertTrue(page["next"], page)
            marker = page["next"]
        self.assertEqual(seen, ["p/a", "p/b", "p/c/1", "p/c/2", "p/d", "p/e"])

    def test_copy_and_tags(self):
        self.s3.put_object(Bucket=BUCKET, Key="src/a b+c", Body=b"copied bytes")
        self.ok("copy", BUCKET, "src/a b+c", BUCKET, "dst/\u00e9 copy")
        self.assertEqual(self.s3.get_object(Bucket=BUCKET, Key="dst/\u00e9 copy")["Body"].read(), b"copied bytes")
        tags = self.ok("tag", BUCKET, "dst/\u00e9 copy", "team=storage", "note=a b+c")["tags"]
        self.assertEqual(tags, {"team": "storage", "note": "a b+c"})
        oracle = self.s3.get_object_tagging(Bucket=BUCKET, Key="dst/\u00e9 copy")["TagSet"]
        self.assertEqual({t["Key"]: t["Value"] for t in oracle}, tags)

    def test_missing_object_is_a_service_error(self):
        out = self.probe("head", BUCKET, "no/such/key")
        self.assertEqual(out["status"], 404)
        out = self.probe("get", BUCKET, "no/such/key", os.path.join(self.sandbox.work, "x"))
        self.assertEqual((out["status"], out["code"]), (404, "NoSuchKey"))


class MultipartTest(StorageCase):
    # moto answers a completion with the root CompleteMultipartUploadResponse
    # where the service sends CompleteMultipartUploadResult; the reply
    # documents accept only the service's root, so that one failure is moto's.
    MOTO_ROOT = "expected element type <CompleteMultipartUploadResult> but have <CompleteMultipartUploadResponse>"

    def mp(self, *args, **kwargs):
        out = self.probe(*args, **kwargs)
        if out.get("error") == self.MOTO_ROOT:
            return out
        self.assertNotIn("error", out, f"{args}: {out}")
        return out

    def test_upload_from_file_parts_and_copy_parts(self):
        data = hashlib.sha256(b"seed").digest() * (11 * 1024 * 1024 // 32 + 7)
        src = self.write("big.bin", data)
        for sig in ("v2", "v4"):
            with self.subTest(sig=sig):
                key = f"mp/{sig}/big file+1"
                out = self.mp("mp", BUCKET, key, src, str(5 * 1024 * 1024), sig=sig)
                self.assertEqual(out["parts"], 3)
                got = self.s3.get_object(Bucket=BUCKET, Key=key)["Body"].read()
                self.assertEqual(hashlib.sha256(got).hexdigest(), hashlib.sha256(data).hexdigest())
                self.mp("mpcopy", BUCKET, key, BUCKET, key + ".copy", str(5 * 1024 * 1024), str(len(data)), sig=sig)
                got = self.s3.get_object(Bucket=BUCKET, Key=key + ".copy")["Body"].read()
                self.assertEqual(got, data)

    def test_abort_removes_the_upload(self):
        out = self.ok("mpabort", BUCKET, "mp/aborted")
        self.assertEqual((out["before"], out["after"]), (1, 0))
        self.assertEqual(self.s3.list_multipart_uploads(Bucket=BUCKET).get("Uploads", []), [])


class SignedUrlTest(StorageCase):
    def test_signed_urls_work_for_plain_http_clients(self):
        self.s3.put_object(Bucket=BUCKET, Key="share/a b+c.txt", Body=b"shared")
        for sig in ("v2", "v4"):
            with self.subTest(sig=sig):
                out = self.ok("sign", "GET", BUCKET, "share/a b+c.txt", "600", sig=sig)
                url = out["url"]
                if sig == "v4":
                    self.assertIn("X-Amz-Expires=600", url)
                    self.assertIn("X-Amz-Signature=", url)
                else:
                    self.assertIn("AWSAccessKeyId=", url)
                opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
                with opener.open(url, timeout=10) as r:
                    self.assertEqual(r.read(), b"shared")
                listed = self.ok("signedlist", self.ok("sign", "GET", BUCKET, "", "60", sig=sig)["url"], sig=sig)
                self.assertIn("share/a b+c.txt", listed["keys"])


class V4CheckedByServerTest(StorageCase):
    """moto refuses a wrong V4 signature once its authentication is on. Its
    verifier rebuilds the canonical request from the decoded URI, so these
    keys and prefixes need no escaping (the odd keys are covered above)."""

    moto_env = {"INITIAL_NO_AUTH_ACTION_COUNT": "4"}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()  # creates the bucket: action 1
        if cls.moto.name == "rgw":  # checks every signature of its users
            cls.ak, cls.sk = cls.moto.access_key, cls.moto.secret_key
            return
        iam = cls.moto.client("iam")
        iam.create_user(UserName="probe")  # 2
        iam.put_user_policy(UserName="probe", PolicyName="all",  # 3
                            PolicyDocument=json.dumps({"Version": "2012-10-17", "Statement": [
                                {"Effect": "Allow", "Action": "*", "Resource": "*"}]}))
        key = iam.create_access_key(UserName="probe")["AccessKey"]  # 4
        cls.ak, cls.sk = key["AccessKeyId"], key["SecretAccessKey"]

    def test_right_and_wrong_keys(self):
        src = self.write("v4.txt", b"checked")
        self.ok("put", BUCKET, "auth-key", src, ak=self.ak, sk=self.sk)
        listed = self.ok("list", BUCKET, "auth", ak=self.ak, sk=self.sk)
        self.assertEqual(listed["keys"], ["auth-key"])
        out = os.path.join(self.sandbox.work, "out.bin")
        self.ok("get", BUCKET, "auth-key", out, "bytes=0-2", ak=self.ak, sk=self.sk)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"che")
        self.ok("del", BUCKET, "auth-key", ak=self.ak, sk=self.sk)
        bad = self.probe("put", BUCKET, "auth-bad", src, ak=self.ak, sk=self.sk + "x")
        self.assertEqual(bad.get("code"), "SignatureDoesNotMatch", bad)
        bad = self.probe("list", BUCKET, "auth", ak=self.ak + "X", sk=self.sk)
        self.assertEqual(bad.get("status"), 403, bad)


class V2AndNativeVerifiedTest(StorageCase):
    """moto checks no V2 or native signature: a loopback front verifies each
    request with an independent implementation, then passes V2 requests on
    to moto (native ones, which moto does not speak, get a plain answer)."""

    @classmethod
    def setUpClass(cls):
        only_on_moto("a front verifies what moto does not")
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.problems = []

        def front(request):
            native = (request.header("Authorization") or "").startswith("VLT ")
            host = (request.header("Host") or "").split(":")[0]
            bucket = host[:-len(".localhost")] if host.endswith(".localhost") else ""
            self.problems += oracle.check_v2(request, AK, SK, native=native, bucket_in_host=bucket)
            if native:
                return Response(200, {"ETag": '"native"', "Content-Length": "0"}, b"")
            headers = {k: v for k, v in request.headers if k.lower() not in ("host", "content-length")}
            # urllib would otherwise label the body as a form, which moto then parses.
            headers.setdefault("Content-Type", "application/octet-stream")
            forward = urllib.request.Request(self.moto.url + request.target, data=request.body or None,
                                             method=request.method, headers=headers)
            opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
            try:
                with opener.open(forward, timeout=20) as r:
                    return Response(r.status, dict(r.headers.items()), r.read())
            except urllib.error.HTTPError as e:
                return Response(e.code, dict(e.headers.items()), e.read())

        self.standin.route(None, re.compile(r"/.*"), front)
        self.front = f"http://127.0.0.1:{self.standin.port}"

    def test_v2_requests_verify_and_land(self):
        for i, key in enumerate(ODD_KEYS):
            src = self.write("v2.bin", f"body {i}".encode())
            self.ok("put", BUCKET, "front/" + key, src, sig="v2", endpoint=self.front,
                    extra=("--meta=Mixed= spaced ", "--token=TOKEN"))
            self.ok("head", BUCKET, "front/" + key, sig="v2", endpoint=self.front)
        self.ok("list", BUCKET, "front/", "/", sig="v2", endpoint=self.front)
        self.ok("tag", BUCKET, "front/" + ODD_KEYS[1], "a=b", sig="v2", endpoint=self.front)
        self.ok("mpabort", BUCKET, "front/mp", sig="v2", endpoint=self.front)
        self.assertEqual(self.problems, [])
        got = self.s3.head_object(Bucket=BUCKET, Key="front/" + ODD_KEYS[1])
        self.assertEqual(got["Metadata"], {"mixed": "spaced"})  # HTTP drops the blanks around a value

    def test_native_requests_verify(self):
        # The native scheme needs virtual-host addressing (path style falls
        # back to V2): the bucket goes into the host name, which *.localhost
        # brings back to the loopback front.
        src = self.write("n.bin", b"native")
        front = f"http://localhost:{self.standin.port}"
        self.ok("put", BUCKET, "native/a b+c", src, sig="VLT", endpoint=front, extra=("--meta=k=v", "--token=T"),
                path_style=False)
        self.ok("del", BUCKET, "native/a b+c", sig="VLT", endpoint=front, path_style=False)
        self.assertEqual(self.problems, [])
        [put] = self.standin.requests(method="PUT")
        self.assertEqual(put.header("x-vlt-meta-k"), "v")
        self.assertTrue(put.header("Authorization").startswith(f"VLT {AK}:"))

    def test_keys_from_the_environment_and_the_metadata_service(self):
        src = self.write("e.bin", b"env")
        env = {"VLT_ACCESS_KEY_ID": f" {AK} ", "VLT_SECRET_ACCESS_KEY": SK}
        self.ok("put", BUCKET, "front/env", src, sig="v2", endpoint=self.front, ak="", sk="", env=env)
        self.standin.route("GET", "/openstack/latest/securitykey", {"credential": {
            "access": AK, "secret": SK, "securitytoken": "QVMTOKEN", "expires_at": "2099-01-01T00:00:00Z"}})
        self.ok("put", BUCKET, "front/qvm", src, sig="v2", endpoint=self.front, ak="", sk="",
                extra=(f"--qvm={self.front}/openstack/latest/securitykey",))
        self.assertEqual(self.problems, [])
        [qvm] = self.standin.requests(method="PUT", path=f"/{BUCKET}/front/qvm")
        self.assertEqual(qvm.header("x-amz-security-token"), "QVMTOKEN")
        self.assertEqual(self.s3.get_object(Bucket=BUCKET, Key="front/qvm")["Body"].read(), b"env")

    def test_wrong_secret_is_caught_by_the_oracle(self):
        src = self.write("w.bin", b"x")
        self.probe("put", BUCKET, "front/wrong", src, sig="v2", endpoint=self.front, sk=SK + "x")
        self.assertTrue(self.problems)


class TransportFaultTest(StorageCase):
    @classmethod
    def setUpClass(cls):
        only_on_moto("the stand-in plays the faults")
        super().setUpClass()

    def stand_in(self):
        return f"http://127.0.0.1:{self.standin.port}"

    def test_server_errors_are_retried_then_succeed(self):
        self.standin.route("GET", "/b/k", responses=[Response(503, body=b""), Response(500, body=b""),
                                                     Response(200, {"Content-Length": "2"}, b"ok")])
        out = self.ok("get", "b", "k", os.path.join(self.sandbox.work, "o"), endpoint=self.stand_in())
        self.assertEqual(out["read"], 2)
        self.assertEqual(len(self.standin.requests(path="/b/k")), 3)

    def test_client_errors_are_not_retried(self):
        self.standin.route("GET", "/b/k", Response(403, {"Content-Type": "application/xml"},
                                                   b"<Error><Code>AccessDenied</Code></Error>"))
        out = self.probe("get", "b", "k", os.path.join(self.sandbox.work, "o"), endpoint=self.stand_in())
        self.assertEqual((out["status"], out["code"]), (403, "AccessDenied"))
        self.assertEqual(len(self.standin.requests(path="/b/k")), 1)

    def test_cut_body_is_an_error(self):
        self.standin.route("GET", "/b/k", CloseMidBody(Response(body=b"y" * 4096), after=100))
        out = self.probe("get", "b", "k", os.path.join(self.sandbox.work, "o"), endpoint=self.stand_in(),
                         extra=("--retries=0",))
        self.assertIn("error", out)

    def test_stalled_server_times_out(self):
        self.standin.route("GET", "/b/k", Hang(seconds=30))
        start = time.monotonic()
        out = self.probe("get", "b", "k", os.path.join(self.sandbox.work, "o"), endpoint=self.stand_in(),
                         extra=("--retries=0", "--timeout=5"))
        self.assertIn("error", out)
        self.assertLess(time.monotonic() - start, 20)

    LISTING = Response(200, {"Content-Type": "application/xml"},
                       b"<ListBucketResult><Name>b</Name><Contents><Key>seen</Key></Contents></ListBucketResult>")

    def test_tls_roots_are_the_given_ones(self):
        self.standin.route("GET", "/b", self.LISTING)
        https = f"https://127.0.0.1:{self.standin.port}"
        out = self.ok("list", "b", endpoint=https, extra=(f"--ca={self.standin.bundle_path}",))
        self.assertEqual(out["keys"], ["seen"])
        with open(os.path.join(self.sandbox.work, "other.pem"), "w") as f:
            f.write("not a certificate\n")
        out = self.probe("list", "b", endpoint=https, extra=(f"--ca={f.name}", "--retries=0"))
        self.assertIn("error", out)

    def test_proxy_only_when_configured(self):
        self.standin.route("GET", "/b", self.LISTING, host="vlt.example.test")
        endpoint = "http://vlt.example.test"
        out = self.ok("list", "b", endpoint=endpoint, extra=(f"--proxy={self.standin.proxy_url}",))
        self.assertEqual(out["keys"], ["seen"])
        out = self.ok("list", "b", endpoint=endpoint, extra=("--proxy-env",))  # the harness sets HTTP_PROXY
        self.assertEqual(out["keys"], ["seen"])
        before = len(self.standin.requests())
        out = self.probe("list", "b", endpoint=endpoint, extra=("--retries=0",))
        self.assertIn("error", out)  # the environment's proxy is not used unless asked for
        self.assertEqual(len(self.standin.requests()), before)

    def test_redirects_to_another_host(self):
        moved = f"{self.moto.url}/{BUCKET}/redir/k"
        self.standin.route("PUT", f"/{BUCKET}/redir/k", Response(307, {"Location": moved, "Content-Length": "0"}, b""))
        self.ok("puttext", BUCKET, "redir/k", "moved body", sig="v2", endpoint=self.stand_in())
        self.assertEqual(self.s3.get_object(Bucket=BUCKET, Key="redir/k")["Body"].read(), b"moved body")
        # A followed GET goes out unsigned: the location carries its own signature.
        presigned = self.s3.generate_presigned_url("get_object", Params={"Bucket": BUCKET, "Key": "redir/k"})
        self.standin.route("GET", f"/{BUCKET}/redir/k", Response(302, {"Location": presigned, "Content-Length": "0"},
                                                                 b""))
        out = self.ok("get", BUCKET, "redir/k", os.path.join(self.sandbox.work, "o"), endpoint=self.stand_in())
        self.assertEqual(out["read"], len(b"moved body"))
        # A signed request never follows a redirect from https to plain http.
        https = f"https://127.0.0.1:{self.standin.port}"
        self.standin.route("PUT", f"/{BUCKET}/redir/tls", Response(301, {"Location": moved, "Content-Length": "0"}, b""))
        out = self.probe("puttext", BUCKET, "redir/tls", "x", endpoint=https,
                         extra=(f"--ca={self.standin.bundle_path}",))
        # The refused redirect is the service's answer, as any other error.
        self.assertIn("vlt: service returned error: Status=301 Moved Permanently", out.get("error", ""))
        self.assertNotIn("redir/tls", [o["Key"] for o in self.s3.list_objects(Bucket=BUCKET).get("Contents", [])])

    def test_log_holds_no_secret(self):
        log = os.path.join(self.sandbox.work, "sdk")
        self.standin.route("PUT", "/b/k", Response(200, body=b""))
        self.ok("puttext", "b", "k", "body", endpoint=self.stand_in(), sig="v2",
                extra=(f"--log={log}", "--token=TOKEN-SECRET"))
        with open(log + ".log", encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Do http request cost", text)
        for secret in (SK, "TOKEN-SECRET", "Signature"):
            self.assertNotIn(secret, text)
        [req] = self.standin.requests(path="/b/k")
        self.assertEqual(req.header("x-amz-security-token"), "TOKEN-SECRET")
        self.assertTrue(req.header("Authorization").startswith(f"AWS {AK}:"))


if __name__ == "__main__":
    unittest.main()
