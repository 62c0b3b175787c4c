"""Transport and request safety of real service calls, end to end through
the program: TLS versions and certificate checks as the run decides them,
proxies from the environment, retries and time-outs, servers that misbehave,
values that try to leave their part of the request, bodies that must arrive
as typed, both signatures checked by an independent verifier, and secrets
that never reach the dry run, the debug trace or the log."""
import fcntl
import json
import os
import re
import ssl
import threading
import time
import unittest
import warnings

from harness import CloseMidBody, Delay, Drop, Garbage, Hang, OrvexTestCase, Response
from harness.ca import TestCA
from harness.standin import StandIn

import signature_oracle as oracle

EXPLORER = "explorer.ostrelsky.example"
AK, SK = "AKE2ETRANSPORT0001", "SKE2ETRANSPORT/secret+value=0001"
PROJECT = "0123456789abcdef0123456789abcdef"
HOST = "trn.r1.example.test"
IOT_HOST = "iot.r1.example.test"
IAM_HOST = "iam.r1.example.test"
SECRET = "Sup3rSecretPassw0rd"
PATH = f"/v1/{PROJECT}/items"
PROXY_VARS = ("HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy")
CLOSED_PROXY = {name: "http://127.0.0.1:1" for name in PROXY_VARS}
WAIT_LINE = re.compile(r"^\[debug info\] (\S+ \S+) Wait a moment for the (\d+)st retrying\u2026$", re.M)


def _json(body, status=200, headers=None):
    return Response(status, {"Content-Type": "application/json", **(headers or {})}, json.dumps(body))


def openapi3(path, method, parameters=(), body=None):
    op = {"description": "An operation.", "parameters": [
        {"name": "project_id", "in": "path", "required": True, "schema": {"type": "string"}}, *parameters]}
    if body is not None:
        op["requestBody"] = {"content": {"application/json": {"schema": body}}}
    return {"version": "3.0.1", "paths": {path: {method: op}}}


def _param(name, where, schema=None, **extra):
    return {"name": name, "in": where, "schema": schema or {"type": "string"}, **extra}


def _signing_doc(method):
    """One operation per method for the signature table: a path value, a
    repeated and a plain query key, two headers and, where the method takes
    one, a JSON body."""
    body = None
    if method in ("post", "put", "patch"):
        body = {"type": "object", "properties": {"name": {"type": "string"}, "n": {"type": "integer"}}}
    return openapi3("/v1/{project_id}/sig/{name}", method, [
        _param("name", "path", required=True),
        _param("tags", "query", {"type": "array", "items": {"type": "string"}}),
        _param("q", "query"), _param("empty", "query"),
        _param("X-A", "header"), _param("X-B", "header")], body)


SIGNED_METHODS = ("get", "delete", "post", "put", "patch")

DOCUMENTS = {
    "TRN": {
        "ShowItem": openapi3("/v1/{project_id}/items/{item}", "get", [
            _param("item", "path", required=True),
            _param("q", "query"),
            _param("key", "query", format="password"),
            _param("X-Note", "header"),
            _param("X-Secret", "header", format="password"),
            _param("session", "cookie", format="password"),
            _param("theme", "cookie")]),
        "ListItems": openapi3("/v1/{project_id}/items", "get", [
            _param("limit", "query", {"type": "integer", "minimum": 1, "maximum": 50}),
            _param("kind", "query", enum=["small", "large"]),
            _param("ids", "query", {"type": "array", "maxItems": 2, "items": {"type": "string"}}),
            _param("flag", "query", {"type": "boolean"})]),
        "CreateItem": openapi3("/v1/{project_id}/items", "post", body={
            "type": "object", "properties": {
                "name": {"type": "string"},
                "size": {"type": "integer"},
                "meta": {"type": "object"},
                "passcode": {"type": "string", "format": "password"}}}),
        "UploadItem": {"paths": {"/v1/{project_id}/uploads": {"post": {
            "description": "Uploads a file.", "consumes": ["multipart/form-data"], "parameters": [
                {"name": "project_id", "in": "path", "required": True, "type": "string"},
                {"name": "file", "in": "formData", "type": "file", "required": True},
                {"name": "secret", "in": "formData", "type": "string", "format": "password"},
                {"name": "note", "in": "formData", "type": "string"}]}}}},
        **{"Sign" + m.capitalize(): _signing_doc(m) for m in SIGNED_METHODS},
    },
    "TELVA": {"Sign" + m.capitalize(): _signing_doc(m) for m in SIGNED_METHODS},
}


def _products(request):
    return _json({"groups": [{"name": "Test", "products": [
        {"productshort": name, "name": name, "has_data": True, "api_count": len(ops)}
        for name, ops in DOCUMENTS.items()]}]})


def _operations(request):
    ops = DOCUMENTS.get(dict(request.query).get("product_short"), {})
    return _json({"count": len(ops), "api_basic_infos": [
        {"name": n, "summary": n, "info_version": "v1"} for n in ops]})


def _endpoints(request):
    q = dict(request.query)
    product = (q.get("product_short") or q.get("productshort") or "").upper()
    host = {"TELVA": IOT_HOST, "IAM": IAM_HOST}.get(product, HOST)
    return _json({"count": 1, "groups": [{"region_id": "r1", "domain_urls": [host], "group_id": "g1"}]})


def _details(request):
    q = dict(request.query)
    doc = DOCUMENTS.get(q.get("product_short"), {}).get(q.get("name"))
    if doc is None:
        return Response(404, {"Content-Type": "application/json"}, '{"error_code":"APIE.404"}')
    return _json(doc)


def signed_ok(request):
    problems = oracle.check_aksk(request, AK, SK)
    if problems:
        return _json({"error_msg": "; ".join(problems)}, 401)
    return _json({"ok": True})


def serve_metadata(standin):
    standin.route("GET", "/v4/products", _products, host=EXPLORER)
    standin.route("GET", "/v2/versions", _json({"count": 1, "is_multiple_version": False,
                                                "versions": [{"name": "v1"}]}), host=EXPLORER)
    standin.route("GET", "/v3/apis", _operations, host=EXPLORER)
    standin.route("GET", "/v2/groups", _endpoints, host=EXPLORER)
    standin.route("GET", "/v4/apis/detail", _details, host=EXPLORER)
    standin.route("GET", "/v2/errors", _json({"error_list": []}), host=EXPLORER)


class TransportCase(OrvexTestCase):
    """The stand-in cloud and a fresh AK/SK profile in region r1; the hosts
    answer only requests whose AK/SK signature verifies."""
    timeout = 60

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        serve_metadata(cls.standin)

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.configure()
        self.standin.route(None, re.compile(r"/v1/.*"), signed_ok, host=HOST)
        self.standin.clear()

    def configure(self, *extra, stdin=None):
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                                   f"--cli-access-key={AK}", f"--cli-secret-key={SK}",
                                   f"--cli-project-id={PROJECT}", *extra, stdin=stdin), 0)

    def cache_metadata(self, *operation):
        """One successful call, so that later runs find the API in the cache."""
        self.assertExit(self.orvex(*operation), 0)
        self.standin.clear()

    def host_requests(self):
        """Requests that reached the service hosts (not metadata or identity lookups)."""
        return [r for r in self.standin.requests() if r.host in (HOST, IOT_HOST)]

    def assertNothingSent(self, msg=None):
        self.assertEqual([(r.method, r.raw_path) for r in self.host_requests()], [], msg)

    def log_text(self):
        out = []
        for root, _, files in os.walk(os.path.join(self.sandbox.orvex_dir, "log")):
            for name in sorted(files):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    out.append(f.read())
        return "".join(out)


class TlsCA(TestCA):
    """A test CA whose servers may also speak the old TLS versions."""
    __test__ = False

    def server_context(self, host):
        ctx = super().server_context(host)
        try:
            ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
        except ssl.SSLError:
            pass
        return ctx


class TlsTest(TransportCase):
    def test_tls_1_2_and_1_3_only(self):
        self.cache_metadata("TRN", "ListItems")
        cases = [
            ("TLS 1.2 only", ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_2, "TLSv1.2"),
            ("TLS 1.3 only", ssl.TLSVersion.TLSv1_3, ssl.TLSVersion.TLSv1_3, "TLSv1.3"),
            ("TLS 1.1 at most", ssl.TLSVersion.TLSv1_1, ssl.TLSVersion.TLSv1_1, None),
        ]
        for name, lowest, highest, version in cases:
            with self.subTest(name):
                with warnings.catch_warnings():
                    warnings.simplefilter("ignore", DeprecationWarning)
                    ca = TlsCA(tls_min=lowest, tls_max=highest)
                    self.addCleanup(ca.remove)
                    server = StandIn(ca=ca).start()
                self.addCleanup(server.stop)
                server.route(None, re.compile(r"/v1/.*"), signed_ok, host=HOST)
                env = {n: server.proxy_url for n in PROXY_VARS}
                env.update(SSL_CERT_FILE=ca.bundle_path, SSL_CERT_DIR=ca.cert_dir)
                result = self.orvex("TRN", "ListItems", env=env)
                self.assertExit(result, 0)
                if version:
                    self.assertEqual(result.json(), {"ok": True}, name)
                    self.assertEqual([r.tls_version for r in server.requests()], [version], name)
                else:
                    self.assertTrue(result.stdout.startswith("[OPENAPI_ERROR]tls: "), result)
                    self.assertEqual(server.requests(), [], name)
                    [(_, why)] = server.wait_for_tls_errors(1, timeout=30)
                    self.assertIn("UNSUPPORTED_PROTOCOL", why, "the client offered nothing below TLS 1.2")

    def test_trust_store_from_the_environment(self):
        ca = self.standin.ca
        cases = [
            ("bundle file only", {"SSL_CERT_DIR": None}, True),
            ("hashed folder only", {"SSL_CERT_FILE": None}, True),
            ("neither: the system store, which lacks the test CA", {"SSL_CERT_FILE": None, "SSL_CERT_DIR": None}, False),
            ("a bundle that does not hold the CA", {"SSL_CERT_FILE": "/etc/ssl/certs/ca-certificates.crt",
                                                     "SSL_CERT_DIR": "/nonexistent/certs"}, False),
        ]
        self.cache_metadata("TRN", "ListItems")
        for name, env, trusted in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("TRN", "ListItems", env=env)
                self.assertExit(result, 0)
                if trusted:
                    self.assertEqual(result.json(), {"ok": True}, f"{name}\n{result}")
                else:
                    self.assertEqual(result.stdout, "[OPENAPI_ERROR]tls: SSL certificate problem: unable to get local "
                                                    "issuer certificate\n", name)
                    self.assertNothingSent(name)
        self.assertTrue(os.path.exists(ca.bundle_path))

    def test_verification_is_off_only_by_the_decision_of_the_run(self):
        self.cache_metadata("TRN", "ListItems")
        self.standin.untrusted(HOST)
        refused = "[OPENAPI_ERROR]tls: SSL certificate problem: unable to get local issuer certificate"
        cases = [
            ("nothing typed", [], None, refused),
            ("typed true, answered n", ["--cli-skip-secure-verify=true"], "n\n", refused),
            ("typed true, answered y", ["--cli-skip-secure-verify=true"], "y\n", None),
            ("typed false", ["--cli-skip-secure-verify=false"], None, refused),
        ]
        for name, args, answer, error in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("TRN", "ListItems", *args, stdin=answer)
                self.assertExit(result, 0)
                if error:
                    self.assertIn(error, result.stdout, name)
                    self.assertNothingSent(name)
                else:
                    self.assertTrue(result.stdout.endswith('{\n  "ok": true\n}\n'), result)
        self.assertIn("HTTPS certificate verification skipped during API calling with this command. Service: TRN; "
                      "API: ListItems", self.log_text())

        # A profile that skips: no question; a typed false still verifies.
        self.configure("--cli-skip-secure-verify=true", stdin="y\n")
        self.standin.clear()
        result = self.orvex("TRN", "ListItems")
        self.assertEqual(result.json(), {"ok": True})
        result = self.orvex("TRN", "ListItems", "--cli-skip-secure-verify=false")
        self.assertEqual(result.stdout, refused + "\n")
        self.assertEqual(len(self.host_requests()), 1)


class ProxyTest(TransportCase):
    def test_proxy_variables_in_either_case(self):
        # An IP literal that reaches this machine: a direct connection needs
        # no name lookup and ends at the stand-in without a CONNECT, where the
        # certificate for a name-less handshake does not match.
        endpoint = f"0.0.0.0:{self.standin.port}"
        self.standin.route(None, re.compile(r"/v1/.*"), signed_ok, host="0.0.0.0")
        no_https = {"HTTPS_PROXY": None, "https_proxy": None}
        cases = [
            ("both spellings", {}, True),
            ("upper case only", {"https_proxy": None}, True),
            ("lower case only", {"HTTPS_PROXY": None}, True),
            ("only the plain-HTTP proxy", no_https, False),
            ("NO_PROXY names the host", {"NO_PROXY": "0.0.0.0"}, False),
            ("no_proxy names the host", {"NO_PROXY": None, "no_proxy": "0.0.0.0"}, False),
            ("no_proxy as a block with a port", {"no_proxy": f"0.0.0.0/8:{self.standin.port}"}, False),
            ("NO_PROXY names other hosts", {"NO_PROXY": "other.example.test,10.0.0.0/8"}, True),
        ]
        for name, env, via_proxy in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("TRN", "ListItems", f"--cli-endpoint={endpoint}", env=env)
                self.assertExit(result, 0)
                tunnels = [c for c in self.standin.connects if c[0] == "0.0.0.0"]
                if via_proxy:
                    self.assertEqual(result.json(), {"ok": True}, f"{name}\n{result}")
                    self.assertEqual(tunnels, [("0.0.0.0", self.standin.port)], name)
                    [req] = self.standin.requests(host="0.0.0.0")
                    self.assertEqual(oracle.check_aksk(req, AK, SK), [], name)
                else:
                    self.assertEqual(tunnels, [], name)
                    self.assertEqual(self.standin.requests(host="0.0.0.0"), [], name)
                    # The stand-in's certificate for a name-less handshake: it was reached directly.
                    self.assertEqual(result.stdout, "[OPENAPI_ERROR]tls: SSL: no alternative certificate subject name "
                                                    "matches target host name '*.*.*.*'\n", name)


class RetryTest(TransportCase):
    def assertPauses(self, result, count):
        """`count` retry lines, numbered from 1, each followed by a pause of
        1 to 4 whole seconds before the next attempt."""
        waits = WAIT_LINE.findall(result.stdout)
        self.assertEqual([int(n) for _, n in waits], list(range(1, count + 1)), result)

    def test_503_is_retried_as_often_as_the_count_says(self):
        self.cache_metadata("TRN", "ListItems")
        busy = Response(503, {"Set-Cookie": "lb=node7; Path=/"}, "busy")
        cases = [
            ("typed count, recovers", ["--cli-retry-count=2"], [busy, busy, _json({"ok": 1})], 3,
             '{\n  "ok": 1\n}\n'),
            ("count 0", ["--cli-retry-count=0"], [busy], 1,
             "[OPENAPI_ERROR]Connection timed out 1 consecutive times (reconnection attempts: 0). Cause: 503 Service "
             "Unavailable\n"),
            ("profile count, stays busy", [], [busy], 2,
             "[OPENAPI_ERROR]Connection timed out 2 consecutive times (reconnection attempts: 1). Cause: 503 Service "
             "Unavailable\n"),
        ]
        for name, args, answers, attempts, output in cases:
            with self.subTest(name):
                if not args:
                    self.configure("--cli-retry-count=1")
                self.standin.clear()
                self.standin.route("GET", PATH, None, host=HOST, responses=answers)
                result = self.orvex("TRN", "ListItems", *args, "--debug")
                self.assertExit(result, 0)
                self.assertTrue(result.stdout.endswith(output), result)
                reqs = self.host_requests()
                self.assertEqual(len(reqs), attempts, name)
                self.assertPauses(result, attempts - 1)
                gaps = [b.time - a.time for a, b in zip(reqs, reqs[1:])]
                self.assertTrue(all(0.9 <= g < 5.5 for g in gaps), f"{name}: pauses {gaps}")
                self.assertEqual(len({r.connection_id for r in reqs}), 1, f"{name}: one connection for all attempts")
                self.assertEqual([r.header("Cookie") for r in reqs[1:]], ["lb=node7"] * (attempts - 1),
                                 f"{name}: the cookie jar of the call")
                for req in reqs:
                    self.assertEqual(oracle.check_aksk(req, AK, SK) if req is reqs[0] else [], [], name)
        self.assertIn("API response status code is 503.", self.log_text())

    def test_other_failures_are_not_retried(self):
        self.cache_metadata("TRN", "ListItems")
        cases = [
            ("server error", Response(500, {}, "boom"), "boom\n"),
            ("client error", Response(404, {"Content-Type": "application/json"}, '{"error_code":"TRN.404"}'),
             '{\n  "error_code": "TRN.404"\n}\nFor error details, go to the API Error Center at '),
            ("garbage", Garbage(), "[OPENAPI_ERROR]malformed HTTP response: "),
            ("closed without answer", Drop(), "[OPENAPI_ERROR]EOF\n"),
            ("body cut short", CloseMidBody(_json({"items": ["x" * 500]}), after=20),
             "[CLI_ERROR]Failed to read response data. Cause: unexpected EOF\n"),
            ("hangs past the read time-out", Hang(15),
             "[USE_ERROR]API calling timed out. Check the value of readTimeout in the profile or command.\n"),
        ]
        for name, answer, output in cases:
            with self.subTest(name):
                self.standin.clear()
                self.standin.route("GET", PATH, answer, host=HOST)
                started = time.time()
                result = self.orvex("TRN", "ListItems", "--cli-retry-count=3", "--cli-read-timeout=1")
                self.assertExit(result, 0)
                self.assertLess(time.time() - started, 5, name)
                self.assertTrue(result.stdout.startswith(output), f"{name}\n{result}")
                self.assertEqual(len(self.host_requests()), 1, name)

    def test_refused_connections_are_retried_and_traced_with_addresses_masked(self):
        self.cache_metadata("TRN", "ListItems")
        started = time.time()
        result = self.orvex("TRN", "ListItems", "--cli-retry-count=2", "--debug", env=CLOSED_PROXY)
        self.assertExit(result, 0)
        self.assertGreaterEqual(time.time() - started, 2)
        self.assertTrue(result.stdout.endswith(
            "[NETWORK_ERROR]Connection timed out 3 consecutive times (reconnection attempts: 2). Check network "
            "connectivity.\n"), result)
        refused = "API response error is proxyconnect tcp: dial tcp *.*.*.*:1: connect: connection refused."
        self.assertEqual(result.stdout.count(refused), 3, result)
        self.assertPauses(result, 2)
        log = self.log_text()
        self.assertEqual(log.count(refused), 3, log)
        for text in (result.stdout, log):
            self.assertNotIn("127.0.0.1", text)


class TimeoutTest(TransportCase):
    def test_time_outs_from_the_line_and_the_profile(self):
        self.cache_metadata("TRN", "ListItems")
        self.configure("--cli-read-timeout=1", "--cli-connect-timeout=1")
        timed_out = "[USE_ERROR]API calling timed out. Check the value of readTimeout in the profile or command.\n"
        cases = [
            ("profile read time-out", Hang(10), [], timed_out, 0.8, 3),
            ("typed read time-out wins", Delay(2, _json({"late": 1})), ["--cli-read-timeout=5"],
             '{\n  "late": 1\n}\n', 1.8, 5),
        ]
        for name, answer, args, output, least, most in cases:
            with self.subTest(name):
                self.standin.route("GET", PATH, answer, host=HOST)
                started = time.time()
                result = self.orvex("TRN", "ListItems", *args)
                took = time.time() - started
                self.assertEqual(result.stdout, output, name)
                self.assertTrue(least <= took < most, f"{name}: {took:.1f}s")
        # The profile's connect time-out bounds the setting-up of the connection.
        self.standin.route("CONNECT", None, Hang(10), host=HOST)
        started = time.time()
        result = self.orvex("TRN", "ListItems", "--cli-retry-count=0", "--cli-read-timeout=5", "--debug")
        self.assertLess(time.time() - started, 4)
        self.assertIn("Read and connection timeouts are 5s and 1s respectively.", result.stdout)
        self.assertTrue(result.stdout.endswith("[NETWORK_ERROR]Connection timed out 1 consecutive times "
                                               "(reconnection attempts: 0). Check network connectivity.\n"), result)


class UrlSafetyTest(TransportCase):
    def test_values_cannot_leave_their_part_of_the_request(self):
        cases = [
            ("slash, question mark, hash", ["--item=a/b?c=d#e"], f"{PATH}/a%2Fb%3Fc%3Dd%23e"),
            ("encoded dots stay literal", ["--item=%2e%2e"], f"{PATH}/%252e%252e"),
            ("blank and non-ASCII", ["--item=x y\u00e9"], f"{PATH}/x%20y%C3%A9"),
            ("query value with separators", ["--item=i", "--q=1&admin=true#frag\r\nX: y"], f"{PATH}/i"),
        ]
        for name, args, raw_path in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("TRN", "ShowItem", *args)
                self.assertExit(result, 0)
                self.assertEqual(result.json(), {"ok": True}, f"{name}\n{result}")
                [req] = self.host_requests()
                self.assertEqual(req.raw_path, raw_path, name)
                typed_q = [a.split("=", 1)[1] for a in args if a.startswith("--q=")]
                self.assertEqual(req.query, [("q", v) for v in typed_q], name)
                self.assertEqual([k for k, _ in req.headers if k.lower() == "x"], [], name)

    def test_refused_values_send_nothing(self):
        path_error = "[USE_ERROR]The value of path parameter item is invalid."
        header_error = "[USE_ERROR]The value of header parameter X-Note is invalid."
        cases = [
            ("walks up", ["--item=../admin"], None, path_error),
            ("walks up inside", ["--item=a/../../b"], None, path_error),
            ("walks up with backslashes", ["--item=..\\admin"], None, path_error),
            ("bare dot dot", ["--item=.."], None, path_error),
            ("line break in the path", ["--item=a\r\nb"], None, path_error),
            ("line break in a header", ["--item=i", "--X-Note=a\r\nX-Evil: 1"], None, header_error),
            ("JSON input path walks up", [], {"path": {"item": "../x"}}, path_error),
            ("JSON input header splits", [], {"path": {"item": "i"}, "header": {"X-Note": "a\nX-Evil: 1"}},
             header_error),
            ("project id from the line walks up", ["--item=i", "--cli-project-id=../p"], None,
             "[USE_ERROR]The value of cli-project-id is invalid."),
        ]
        for name, args, document, message in cases:
            with self.subTest(name):
                if document is not None:
                    self.sandbox.write("in.json", json.dumps(document))
                    args = args + ["--cli-jsonInput=in.json"]
                result = self.orvex("TRN", "ShowItem", *args)
                self.assertExit(result, 0)
                self.assertTrue(result.lines[0].startswith(message), result)
                self.assertNothingSent(name)

    def test_cookie_values_cannot_split_the_cookie_header(self):
        result = self.orvex("TRN", "ShowItem", "--item=i", "--theme=dark mode;admin=1\r\nX-Evil: 1")
        self.assertExit(result, 0)
        [req] = self.host_requests()
        self.assertEqual(req.header_values("Cookie"), ['theme="dark modeadmin=1X-Evil: 1"'])
        self.assertIsNone(req.header("X-Evil"))

    def test_refused_parameter_values(self):
        cases = [
            (["ListItems", "--kind=medium"], "[USE_ERROR]The value of kind must match [small|large]."),
            (["ListItems", "--ids.3=c"], "[USE_ERROR]ids.3 has too many elements. Range: 0 to 2"),
            (["ListItems", "--ids.x=c"], "[USE_ERROR]Invalid parameter: ids.x"),
            (["ListItems", "--flag=yes"], "[USE_ERROR]The value of boolean parameter flag is invalid."),
            (["ListItems", "--limit=0"], "[USE_ERROR]The value of parameter limit is invalid. Min.: 1; max.: 50"),
            (["ListItems", "--limit=9223372036854775808"],
             "[USE_ERROR]The value of integer parameter limit is invalid."),
            (["ShowItem", "--item=i", "--q="], "[USE_ERROR]The parameter q is empty."),
            (["CreateItem", "--size=1.5"], "[USE_ERROR]The value of integer parameter size is invalid."),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.standin.clear()
                result = self.orvex("TRN", *args)
                self.assertExit(result, 0)
                self.assertEqual(result.lines[0], message, result)
                self.assertNothingSent()
        self.standin.clear()
        result = self.orvex("TRN", "ListItems", "--kind=large", "--ids.2=b", "--ids.1=a", "--flag=T", "--limit=50")
        self.assertEqual(result.json(), {"ok": True})
        [req] = self.host_requests()
        self.assertEqual(sorted(req.query), [("flag", "T"), ("ids", "a"), ("ids", "b"), ("kind", "large"),
                                             ("limit", "50")])


class SignatureTest(TransportCase):
    """Both signatures over real calls, checked by the independent verifier
    as the cloud would check them."""
    CASES = [
        ("GET", ["--name=plain"], None),
        ("GET", ["--name=a b+c", "--q=x/y z", "--X-A=  padded  "], None),
        ("DELETE", ["--name=\u00fc:@;=~*'()!", "--tags.1=b", "--tags.2=a", "--tags.3=a"], None),
        ("POST", ["--name=n", "--n=5", "--X-B=2"], None),
        ("PUT", [], {"path": {"name": "%2F"}, "query": {"empty": "", "tags": ["", "z", "a"], "q": "a+b%"},
                     "header": {"X-A": "1", "X-B": "b"}, "body": {"name": "\u00e9\\\"", "n": 7}}),
        ("PATCH", ["--name=n", "--q=&="], None),
    ]

    def calls(self, service, extra):
        for method, args, document in self.CASES:
            if document is not None:
                self.sandbox.write("in.json", json.dumps(document))
                args = args + ["--cli-jsonInput=in.json"]
            yield method, ["Sign" + method.capitalize(), *args, *extra]

    def test_aksk_signature_verifies(self):
        for method, args in self.calls("TRN", []):
            with self.subTest(args=args):
                self.standin.clear()
                result = self.orvex("TRN", *args)
                self.assertExit(result, 0)
                self.assertEqual(result.json(), {"ok": True}, result)
                [req] = self.host_requests()
                self.assertEqual(req.method, method)
                self.assertEqual(oracle.check_aksk(req, AK, SK), [], args)

    def test_derived_signature_verifies(self):
        def derived_ok(request):
            problems = oracle.check_derived(request, AK, SK, "r1")
            return _json({"error_msg": "; ".join(problems)}, 401) if problems else _json({"ok": True})
        self.standin.route(None, re.compile(r"/v1/.*"), derived_ok, host=IOT_HOST)
        for method, args in self.calls("TELVA", ["--cli-auth-type=derivedSign"]):
            with self.subTest(args=args):
                self.standin.clear()
                result = self.orvex("TELVA", *args)
                self.assertExit(result, 0)
                self.assertEqual(result.json(), {"ok": True}, result)
                [req] = self.host_requests()
                self.assertTrue(req.header("Authorization").startswith("V11-HMAC-SHA256 Credential=" + AK + "/"))
                self.assertNotEqual(oracle.check_derived(req, AK, SK, "r2"), [], "the region is part of the key")
        # Without the option the service signs with AK/SK.
        self.standin.clear()
        self.standin.route(None, re.compile(r"/v1/.*"), signed_ok, host=IOT_HOST)
        self.assertEqual(self.orvex("TELVA", "SignGet", "--name=x").json(), {"ok": True})


class BodyTest(TransportCase):
    def test_long_integers_and_backslashes_arrive_as_typed(self):
        self.standin.route(None, re.compile(r"/v1/.*"), _json({"ok": 1}), host=HOST)
        big, negative = "123456789012345678901234567890", "-98765432109876543210"
        self.sandbox.write("in.json", '{"body": {"size": %s, "name": "C:\\\\dir\\\\n\\"q", "meta": '
                                      '{"neg": %s, "max": 18446744073709551615, "list": [%s]}}}'
                           % (big, negative, big))
        cases = [
            ("typed", ["--name=C:\\dir\\n\"q", "--size=9223372036854775807",
                       '--meta={"id":%s,"neg":%s,"p":"x\\\\y","list":[%s, 2]}' % (big, negative, big)],
             b'{"meta":{"id":%s,"list":[%s,2],"neg":%s,"p":"x\\\\y"},"name":"C:\\\\dir\\\\n\\"q",'
             b'"size":9223372036854775807}' % (big.encode(), big.encode(), negative.encode())),
            ("JSON input file", ["--cli-jsonInput=in.json"],
             b'{"meta":{"list":[%s],"max":18446744073709551615,"neg":%s},"name":"C:\\\\dir\\\\n\\"q","size":%s}'
             % (big.encode(), negative.encode(), big.encode())),
        ]
        for name, args, wire in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("TRN", "CreateItem", *args)
                self.assertExit(result, 0)
                [req] = self.host_requests()
                self.assertEqual(req.body, wire, name)
                self.assertEqual(json.loads(req.body)["name"], 'C:\\dir\\n"q', name)

class JsonInputTest(TransportCase):
    def test_json_input_file_is_read_under_the_lock(self):
        self.cache_metadata("TRN", "ListItems")
        path = self.sandbox.write("in.json", json.dumps({"query": {"kind": "small"}}))
        holder = os.open(path, os.O_RDWR)
        self.addCleanup(os.close, holder)
        fcntl.lockf(holder, fcntl.LOCK_EX, 2 ** 32, 0)
        outcome = {}
        runner = threading.Thread(target=lambda: outcome.update(
            result=self.orvex("TRN", "ListItems", "--cli-jsonInput=in.json")))
        runner.start()
        time.sleep(1.5)
        self.assertTrue(runner.is_alive(), "the run waits for the lock")
        self.assertNothingSent()
        fcntl.lockf(holder, fcntl.LOCK_UN, 2 ** 32, 0)
        runner.join(30)
        self.assertEqual(outcome["result"].json(), {"ok": True})
        [req] = self.host_requests()
        self.assertEqual(req.query, [("kind", "small")])

    def test_project_id_of_the_file_goes_into_path_and_header(self):
        other = "fedcba9876543210fedcba9876543210"
        cases = [
            ("project id in the file", {"path": {"item": "i", "project_id": other}}, other),
            ("none in the file: the profile's", {"path": {"item": "i"}}, PROJECT),
        ]
        for name, document, project in cases:
            with self.subTest(name):
                self.standin.clear()
                self.sandbox.write("in.json", json.dumps(document))
                result = self.orvex("TRN", "ShowItem", "--cli-jsonInput=in.json")
                self.assertExit(result, 0)
                self.assertEqual(result.json(), {"ok": True}, result)
                [req] = self.host_requests()
                self.assertEqual((req.path, req.header("X-Project-Id")), (f"/v1/{project}/items/i", project), name)
                self.assertEqual(self.standin.requests(host=IAM_HOST), [], f"{name}: no project lookup")


class SecretTest(TransportCase):
    """No secret reaches the dry run, the debug trace or the log, whichever
    way it came in; the real request still carries it."""

    def test_no_secret_is_shown_or_logged(self):
        self.assertExit(self.orvex("log", "set", "--level=info"), 0)
        result = self.orvex("configure", "set", "--cli-profile=default", "--cli-custom=true",
                            stdin=f"sealed\ny\n{SECRET}\nplain\nn\n{SECRET}P\n")
        self.assertIn("Custom parameter saved.", result.stdout)
        self.sandbox.write("f.bin", b"\x00file")
        documents = {
            "query.json": {"path": {"item": "i"}, "query": {"key": SECRET, "q": "custom.sealed"},
                           "header": {"X-Secret": SECRET, "X-Note": "custom.plain"}, "cookie": {"session": SECRET}},
            "body.json": {"body": {"name": "n", "passcode": SECRET, "meta": {"k": "custom.sealed"}}},
            "form.json": {"formData": {"file": "f.bin", "secret": SECRET, "note": "n"}},
        }
        for name, document in documents.items():
            self.sandbox.write(name, json.dumps(document))
        calls = [
            ("ShowItem", "--item=i", f"--key={SECRET}", f"--X-Secret={SECRET}", f"--session={SECRET}",
             "--q=custom.sealed", "--X-Note=custom.plain"),
            ("ShowItem", "--item=custom.plain", "--q=custom.plain"),
            ("ShowItem", "--cli-jsonInput=query.json"),
            ("CreateItem", f"--passcode={SECRET}", "--name=custom.sealed"),
            ("CreateItem", "--cli-jsonInput=body.json"),
            ("UploadItem", "--file=f.bin", f"--secret={SECRET}"),
            ("UploadItem", "--cli-jsonInput=form.json"),
            ("ListItems", f"--cli-x-auth-token={SECRET}"),
            ("ListItems", "--cli-access-key=AKTYPED0001", f"--cli-secret-key={SECRET}",
             f"--cli-security-token={SECRET}T"),
        ]
        # Answers with an id, so that the URL is logged with every answer,
        # at information level for a success and at error level otherwise.
        for status in (200, 400):
            self.standin.route(None, re.compile(r"/v1/.*"),
                               _json({"ok": status}, status, {"X-Request-Id": f"rid-{status}"}), host=HOST)
            for call in calls:
                for mode in (["--dryrun", "--debug"], ["--debug"]):
                    with self.subTest(call=call, mode=mode, status=status):
                        self.standin.clear()
                        result = self.orvex("TRN", *call, *mode, stdin="y\n")
                        self.assertExit(result, 0)
                        for where, text in (("output", result.stdout + result.stderr), ("log", self.log_text())):
                            self.assertNotIn(SECRET, text, f"secret in the {where}\n{result}")
                        reqs = self.host_requests()
                        if "--dryrun" in mode:
                            self.assertIn("eliminated in dry-run mode", result.stdout)
                            self.assertEqual(reqs, [])
                        else:
                            self.assertIn(f"rid-{status}", self.log_text())
                            [req] = reqs
                            wire = (req.raw_path + req.raw_query + repr(req.headers)).encode() + req.body
                            self.assertIn(SECRET.encode(), wire, "the request itself carries the secret")

    def test_a_redirect_elsewhere_does_not_carry_credentials(self):
        self.cache_metadata("TRN", "ListItems")
        other = "elsewhere.example.test"
        self.standin.route("GET", "/landing", _json({"landed": 1}), host=re.compile(r".*\.example\.test"))
        cases = [
            ("token", [f"--cli-x-auth-token={SECRET}"], ["X-Auth-Token"]),
            ("temporary AK/SK", ["--cli-access-key=AKX", "--cli-secret-key=SKX", f"--cli-security-token={SECRET}"],
             ["X-Security-Token", "Authorization"]),
        ]
        for name, args, secret_headers in cases:
            for target, carried in ((f"https://{other}/landing", False), ("/landing", True)):
                with self.subTest(name, target=target):
                    self.standin.clear()
                    self.standin.route("GET", PATH, Response(302, {"Location": target}, ""), host=HOST)
                    result = self.orvex("TRN", "ListItems", *args)
                    self.assertTrue(result.stdout.endswith('{\n  "landed": 1\n}\n'), result)
                    [landing] = self.standin.requests(path="/landing")
                    self.assertEqual(landing.host, HOST if carried else other)
                    for header in secret_headers:
                        self.assertEqual(landing.header(header) is not None, carried, f"{name}: {header}")


if __name__ == "__main__":
    unittest.main()
