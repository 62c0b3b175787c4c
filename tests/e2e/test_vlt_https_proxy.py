"""The storage tool over HTTPS through a CONNECT proxy: the stand-in is the
proxy, ends each tunnel's TLS with a leaf of its test authority and sends
every request on to moto. Each command reports the service's own status,
headers and request id, never the proxy's "200 Connection established"."""
import contextlib
import http.client
import itertools
import os
import re
import threading
import unittest
import urllib.parse

from harness import OrvexTestCase, Response
from store_server import only_on_moto
from vlt_moto_case import VltMotoCase

SERVICE = "vlt.example.test"
BUCKET = "px-b"
DENIED = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>AccessDenied</Code>"
          "<Message>Access Denied</Message><RequestId>{rid}</RequestId></Error>")
# Hop-by-hop headers and those the stand-in has already acted on.
NOT_FORWARDED = {"host", "connection", "proxy-connection", "transfer-encoding", "expect", "keep-alive"}


class Forward:
    """A route answer that sends a tunnelled request on to moto, path-style,
    and stamps moto's answer with a request id of its own ("fwd-1", ...);
    `ids` holds (method, path, query, id) of every answer, in order."""

    def __init__(self, moto_url):
        self.moto = urllib.parse.urlsplit(moto_url)
        self.ids = []
        self._count = itertools.count(1)
        self._lock = threading.Lock()

    def __call__(self, request):
        bucket = request.host[:-len("." + SERVICE)] if request.host.endswith("." + SERVICE) else ""
        path = ("/" + bucket if bucket else "") + request.raw_path
        if request.raw_query:
            path += "?" + request.raw_query
        headers = {k: v for k, v in request.headers if k.lower() not in NOT_FORWARDED}
        conn = http.client.HTTPConnection(self.moto.hostname, self.moto.port, timeout=20)
        try:
            conn.request(request.method, path, body=request.body, headers=headers)
            answer = conn.getresponse()
            body = answer.read()
            kept = [(k, v) for k, v in answer.getheaders()
                    if k.lower() not in NOT_FORWARDED and k.lower() != "x-amz-request-id"]
        finally:
            conn.close()
        with self._lock:
            rid = f"fwd-{next(self._count)}"
            self.ids.append((request.method, request.path, request.raw_query, rid))
        if request.method != "HEAD":
            kept = [(k, v) for k, v in kept if k.lower() != "content-length"]
        return Response(answer.status, kept + [("x-amz-request-id", rid)], body)

    def id_of(self, method, path, query_word=""):
        """The id of the last answer to `method` `path` whose query holds `query_word`."""
        with self._lock:
            found = [rid for m, p, q, rid in self.ids if m == method and p == path and query_word in q]
        if not found:
            raise AssertionError(f"no {method} {path} ?{query_word} went through: {self.ids}")
        return found[-1]


def denied(rid):
    # The error document, and the headers that tell the same to a HEAD.
    return Response(403, {"Content-Type": "application/xml", "x-amz-request-id": rid, "x-amz-error-code": "AccessDenied",
                          "x-amz-error-message": "Access Denied"}, DENIED.format(rid=rid))


class HttpsProxyTest(VltMotoCase):
    """Each case runs under both ways of naming the proxy: the environment's
    https_proxy (the harness points it at the stand-in) and the tool's own
    proxyUrl with the environment's proxy turned off."""

    PROXIES = ("https_proxy", "proxyUrl")

    def setUp(self):
        only_on_moto("the stand-in sends each request on path-style under another host, "
                     "which breaks the signature the gateway checks")
        super().setUp()
        self.forward = Forward(self.moto.url)
        self.standin.route(None, None, self.forward, host=f"*.{SERVICE}")
        self.standin.route(None, None, self.forward, host=SERVICE)
        self.set_vlt_config(endpoint=f"https://{SERVICE}")
        self.bucket(BUCKET, ["held.txt"], body=b"held body")

    def use_proxy(self, how):
        if how == "https_proxy":
            self.set_vlt_config(proxyFromEnv="true", proxyUrl="")
        else:
            self.set_vlt_config(proxyFromEnv="false", proxyUrl=self.standin.proxy_url)

    def run_vlt(self, how, *args):
        # Under proxyUrl the environment names a proxy that is not there.
        env = None if how == "https_proxy" else {v: "http://127.0.0.1:1" for v in
                                                 ("HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy")}
        return self.vlt(*args, env=env)

    @contextlib.contextmanager
    def denying(self, method, path):
        """Within the block the service refuses `method` `path` (on the
        bucket's host) with 403."""
        mark = self.standin.routes.mark()
        self.standin.route(method, path, denied("denied-" + method.lower()), host=f"{BUCKET}.{SERVICE}")
        try:
            yield
        finally:
            self.standin.routes.drop_since(mark)

    def assertTunnelled(self):
        self.assertTrue(self.standin.connects, "no CONNECT reached the proxy")
        self.assertTrue(all(host.endswith(SERVICE) and port == 443 for host, port in self.standin.connects),
                        self.standin.connects)
        self.assertEqual(self.standin.tls_errors, [])

    def write(self, name, data):
        path = self.sandbox.work_path(name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def refused(self, result, method, code=6):
        """The run failed (exit `code`) with the service's 403 and its request id."""
        self.assertExit(result, code)
        self.assertNotIn("successfully", result.stdout)
        self.assertNotIn("succeed", result.stdout)
        self.assertIn("[403], error code [AccessDenied], error message [Access Denied], request id "
                      f"[denied-{method.lower()}]", result.stdout)

    def test_put(self):
        path = self.write("up.txt", b"uploaded through the tunnel")
        for how in self.PROXIES:
            with self.subTest(how=how):
                self.use_proxy(how)
                key = f"up-{how}.txt"
                result = self.run_vlt(how, "cp", path, f"vlt://{BUCKET}/{key}")
                self.assertExit(result, 0)
                self.assertIn(f"Upload successfully, 27B, n/a, {path} --> vlt://{BUCKET}/{key}, cost [",
                              result.stdout)
                self.assertIn(f"status [200], request id [{self.forward.id_of('PUT', '/' + key)}]", result.stdout)
                self.assertEqual(self.s3.get_object(Bucket=BUCKET, Key=key)["Body"].read(),
                                 b"uploaded through the tunnel")
                self.assertTunnelled()

                with self.denying("PUT", "/refused.txt"):
                    self.refused(self.run_vlt(how, "cp", path, f"vlt://{BUCKET}/refused.txt"), "PUT")
                self.assertNotIn("refused.txt", [o["Key"] for o in self.objects(BUCKET)])

    def test_multipart_upload(self):
        data = bytes(range(256)) * (6 * 4096)  # 6 MiB: two parts of 5 MiB and 1 MiB
        path = self.write("big.bin", data)
        parts = ("-threshold=5MB", "-ps=5MB", "-p=1")
        for how in self.PROXIES:
            with self.subTest(how=how):
                self.use_proxy(how)
                key = f"big-{how}.bin"
                result = self.run_vlt(how, "cp", path, f"vlt://{BUCKET}/{key}", *parts)
                self.assertExit(result, 0)
                done = self.forward.id_of("POST", "/" + key, "uploadId=")
                self.assertIn(f"status [200], request id [{done}]", result.stdout)
                self.assertEqual(self.s3.get_object(Bucket=BUCKET, Key=key)["Body"].read(), data)
                self.assertTunnelled()

                # Refused when it starts, and when a part is sent.
                for method, path_of_refusal in (("POST", "/refused-start.bin"), ("PUT", "/refused-part.bin")):
                    with self.denying(method, path_of_refusal):
                        result = self.run_vlt(how, "cp", path, f"vlt://{BUCKET}{path_of_refusal}", *parts)
                        self.refused(result, method)
                self.assertEqual([k for k in (o["Key"] for o in self.objects(BUCKET)) if k.startswith("refused")], [])

    def test_head(self):
        for how in self.PROXIES:
            with self.subTest(how=how):
                self.use_proxy(how)
                result = self.run_vlt(how, "stat", f"vlt://{BUCKET}/held.txt")
                self.assertExit(result, 0)
                self.assertIn("Size:\n  9B\n", result.stdout)
                self.assertTunnelled()

                with self.denying("HEAD", "/held.txt"):
                    self.refused(self.run_vlt(how, "stat", f"vlt://{BUCKET}/held.txt"), "HEAD")

    def test_get(self):
        for how in self.PROXIES:
            with self.subTest(how=how):
                self.use_proxy(how)
                target = self.sandbox.work_path(f"got-{how}.txt")
                result = self.run_vlt(how, "cp", f"vlt://{BUCKET}/held.txt", target)
                self.assertExit(result, 0)
                self.assertIn(f"request id [{self.forward.id_of('GET', '/held.txt')}]", result.stdout)
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"held body")
                result = self.run_vlt(how, "cat", f"vlt://{BUCKET}/held.txt")
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, "held body\n")
                self.assertTunnelled()

                refused_target = self.sandbox.work_path(f"refused-{how}.txt")
                with self.denying("GET", "/held.txt"):
                    self.refused(self.run_vlt(how, "cat", f"vlt://{BUCKET}/held.txt"), "GET")
                    self.refused(self.run_vlt(how, "cp", f"vlt://{BUCKET}/held.txt", refused_target), "GET")
                self.assertFalse(os.path.exists(refused_target))

    def test_listing(self):
        for how in self.PROXIES:
            with self.subTest(how=how):
                self.use_proxy(how)
                result = self.run_vlt(how, "ls", f"vlt://{BUCKET}", "-s")
                self.assertExit(result, 0)
                self.assertIn(f"vlt://{BUCKET}/held.txt", result.stdout)
                self.assertTunnelled()

                with self.denying("GET", "/"):
                    self.refused(self.run_vlt(how, "ls", f"vlt://{BUCKET}", "-s"), "GET", 8)

    def test_bucket_setting(self):
        for how in self.PROXIES:
            with self.subTest(how=how):
                self.use_proxy(how)
                result = self.run_vlt(how, "bucket-tagging", f"vlt://{BUCKET}", "-method=put", "-tag", f"via={how}")
                self.assertExit(result, 0)
                rid = self.forward.id_of("PUT", "/", "tagging")
                self.assertEqual(result.lines, [f"Put tagging succeed for bucket [{BUCKET}], requestId is [{rid}]"])
                tags = self.s3.get_bucket_tagging(Bucket=BUCKET)["TagSet"]
                self.assertEqual(tags, [{"Key": "via", "Value": how}])
                self.assertTunnelled()

                with self.denying("PUT", "/"):
                    result = self.run_vlt(how, "bucket-tagging", f"vlt://{BUCKET}", "-method=put", "-tag", "a=refused")
                    self.refused(result, "PUT", 255)
                self.assertEqual(self.s3.get_bucket_tagging(Bucket=BUCKET)["TagSet"], [{"Key": "via", "Value": how}])

class SignedRedirectTest(OrvexTestCase):
    """A signed request is never sent again over plain http: the redirect
    that asks for it is the command's error, shown as the service's."""

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.https = f"https://127.0.0.1:{self.standin.port}"
        self.assertExit(self.orvex("vlt", "config", f"-e={self.https}", "-i=a", "-k=b"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", signature="v4")

    def test_refused_redirect_reports_the_reply(self):
        plain = f"http://127.0.0.1:{self.standin.port}/rd-b/moved"
        redirect = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Error><Code>TemporaryRedirect</Code>"
                    "<Message>Please re-send this request to the specified temporary endpoint</Message></Error>")
        self.standin.route("PUT", "/rd-b/k", Response(307, {"Location": plain, "x-amz-request-id": "rid-307",
                                                            "Content-Type": "application/xml"}, redirect))
        path = self.sandbox.work_path("f.txt")
        with open(path, "wb") as f:
            f.write(b"signed body")
        result = self.orvex("vlt", "cp", path, "vlt://rd-b/k")
        self.assertExit(result, 6)
        self.assertNotIn("Upload successfully", result.stdout)
        self.assertIn("status [307], error code [TemporaryRedirect], error message [Please re-send this request to "
                      "the specified temporary endpoint], request id [rid-307]", result.stdout)
        self.assertEqual([(r.scheme, r.method, r.path) for r in self.standin.requests()], [("https", "PUT", "/rd-b/k")])


if __name__ == "__main__":
    unittest.main()
