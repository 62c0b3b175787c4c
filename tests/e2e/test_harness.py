"""Checks of the end-to-end harness itself, and the first case of the program."""

import contextlib
import http.client
import io
import os
import re
import shutil
import socket
import ssl
import sys
import threading
import time
import unittest
import warnings

import requests
from cryptography import x509
from cryptography.hazmat.primitives import serialization

from harness import (CloseMidBody, Delay, Drop, Garbage, Hang, OrvexTestCase, Response,
                     RunTimeout, Sandbox, StandIn, Terminal, build_env, run_program)
from harness.env import CLOSED_PROXY, NO_CA_FILE, PASSED_VARS


def session_for(standin):
    """A requests client that reaches everything through the stand-in and
    trusts only the test CA."""
    s = requests.Session()
    s.trust_env = False
    s.proxies = {"http": standin.proxy_url, "https": standin.proxy_url}
    s.verify = standin.bundle_path
    return s


def open_plain(standin):
    return socket.create_connection(("127.0.0.1", standin.port), timeout=5)


def open_tunnel(standin, host, ctx=None, port=443):
    """CONNECT through the stand-in, then TLS to `host` verified by the CA."""
    sock = open_plain(standin)
    authority = f"[{host}]:{port}" if ":" in host else f"{host}:{port}"
    sock.sendall(f"CONNECT {authority} HTTP/1.1\r\nHost: {authority}\r\n\r\n".encode())
    head = b""
    while b"\r\n\r\n" not in head:
        head += sock.recv(1)
    assert head.startswith(b"HTTP/1.1 200"), head
    if ctx is None:
        ctx = ssl.create_default_context(cafile=standin.bundle_path)
    return ctx.wrap_socket(sock, server_hostname=host)


def read_response(stream):
    """(status, headers dict lower-cased, body) of one Content-Length answer
    read from `stream` (a socket, or sock.makefile("rb") to read several)."""
    if isinstance(stream, socket.socket):
        stream = stream.makefile("rb")
    status_line = stream.readline()
    if not status_line:
        raise EOFError("connection closed before an answer")
    headers = {}
    for line in iter(stream.readline, b"\r\n"):
        name, _, value = line.decode("latin-1").partition(":")
        headers[name.lower()] = value.strip()
    body = stream.read(int(headers.get("content-length", "0")))
    return int(status_line.split(b" ")[1]), headers, body


class WithStandIn(unittest.TestCase):
    """A stand-in per class; each test starts with no records and only the
    class's routes."""

    @classmethod
    def setUpClass(cls):
        cls.standin = StandIn().start()
        cls.addClassCleanup(cls.standin.stop)

    def setUp(self):
        self.standin.clear()
        mark = self.standin.routes.mark()
        self.addCleanup(self.standin.routes.drop_since, mark)


class StandInTlsTest(WithStandIn):
    def test_https_request_through_proxy_is_verified_and_recorded_as_sent(self):
        self.standin.route("GET", "/v1/café/items", {"items": [1, 2]}, host="api.example.test")
        s = session_for(self.standin)
        r = s.get("https://api.example.test/v1/caf%C3%A9/items?b=2&a=1&a=&sp=a%20b",
                  headers={"X-First-Header": "1", "x-SECOND-header": "two"})
        self.assertEqual(r.status_code, 200)
        self.assertEqual(r.json(), {"items": [1, 2]})
        [req] = self.standin.requests()
        self.assertEqual((req.scheme, req.host, req.port, req.method),
                         ("https", "api.example.test", 443, "GET"))
        self.assertEqual(req.raw_path, "/v1/caf%C3%A9/items")
        self.assertEqual(req.path, "/v1/café/items")
        self.assertEqual(req.query, [("b", "2"), ("a", "1"), ("a", ""), ("sp", "a b")])
        names = [k for k, _ in req.headers]
        self.assertIn("x-SECOND-header", names)
        self.assertLess(names.index("X-First-Header"), names.index("x-SECOND-header"))
        self.assertEqual(req.header("x-second-HEADER"), "two")
        self.assertEqual(self.standin.connects, [("api.example.test", 443)])

    def test_leaf_certificates_name_their_host_and_are_cached(self):
        for host, san_type, san_value in [
                ("api.example.test", x509.DNSName, "api.example.test"),
                ("CMP.Region-1.Example.Test", x509.DNSName, "cmp.region-1.example.test"),
                ("127.0.0.2", x509.IPAddress, "127.0.0.2"),
                ("::1", x509.IPAddress, "::1")]:
            with self.subTest(host=host):
                _, _, cert = self.standin.ca.leaf(host)
                sans = cert.extensions.get_extension_for_class(x509.SubjectAlternativeName).value
                self.assertEqual([str(v) for v in sans.get_values_for_type(san_type)], [san_value])
                seen = []
                for _ in range(2):
                    with open_tunnel(self.standin, host) as tls:
                        seen.append(tls.getpeercert(binary_form=True))
                self.assertEqual(seen[0], seen[1])
                self.assertEqual(seen[0], cert.public_bytes(serialization.Encoding.DER))

    def test_both_tls_versions_are_served(self):
        self.standin.route("GET", "/", "ok")
        for version, name in [(ssl.TLSVersion.TLSv1_2, "TLSv1.2"), (ssl.TLSVersion.TLSv1_3, "TLSv1.3")]:
            with self.subTest(version=name):
                ctx = ssl.create_default_context(cafile=self.standin.bundle_path)
                ctx.minimum_version = ctx.maximum_version = version
                with open_tunnel(self.standin, "tls.example.test", ctx) as tls:
                    tls.sendall(b"GET / HTTP/1.1\r\nHost: tls.example.test\r\n\r\n")
                    status, _, body = read_response(tls)
                self.assertEqual((status, body), (200, b"ok"))
                self.assertEqual(self.standin.last_request.tls_version, name)

    def test_untrusted_host_fails_verification(self):
        self.standin.untrusted("*.untrusted.example.test")
        s = session_for(self.standin)
        with self.assertRaises(requests.exceptions.SSLError):
            s.get("https://api.untrusted.example.test/")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # the unverified request is the point here
            self.assertEqual(s.get("https://api.untrusted.example.test/", verify=False).status_code, 404)
        self.assertEqual(s.get("https://trusted.example.test/").status_code, 404)
        self.assertEqual(self.standin.wait_for_tls_errors(1)[0][0], "api.untrusted.example.test")

    def test_client_pointed_straight_at_the_stand_in_gets_the_sni_certificate(self):
        self.standin.route("GET", "/direct", "hi", host="direct.example.test")
        ctx = ssl.create_default_context(cafile=self.standin.bundle_path)
        with ctx.wrap_socket(open_plain(self.standin), server_hostname="direct.example.test") as tls:
            tls.sendall(b"GET /direct HTTP/1.1\r\nHost: direct.example.test\r\n\r\n")
            self.assertEqual(read_response(tls)[2], b"hi")
        req = self.standin.last_request
        self.assertEqual((req.scheme, req.host, req.sni), ("https", "direct.example.test",
                                                           "direct.example.test"))
        self.assertEqual(self.standin.connects, [])


class StandInHttpTest(WithStandIn):
    def test_keep_alive_carries_several_requests_on_one_tunnel(self):
        self.standin.route("GET", re.compile(r"/n/\d+"), lambda r: {"path": r.path})
        s = session_for(self.standin)
        for i in range(3):
            self.assertEqual(s.get(f"https://ka.example.test/n/{i}").json(), {"path": f"/n/{i}"})
        ids = {r.connection_id for r in self.standin.requests()}
        self.assertEqual(len(ids), 1)
        self.assertEqual(len(self.standin.connects), 1)

    def test_connection_close_is_honoured(self):
        self.standin.route("GET", "/", "x")
        with open_tunnel(self.standin, "close.example.test") as tls:
            tls.sendall(b"GET / HTTP/1.1\r\nHost: close.example.test\r\nConnection: close\r\n\r\n")
            _, headers, _ = read_response(tls)
            self.assertEqual(headers["connection"], "close")
            self.assertEqual(tls.recv(10), b"")

    def test_pipelined_requests_on_plain_connection(self):
        self.standin.route("GET", None, lambda r: r.path)
        with open_plain(self.standin) as sock:
            sock.sendall(b"GET http://plain.example.test/one HTTP/1.1\r\nHost: plain.example.test\r\n\r\n"
                         b"GET http://plain.example.test/two HTTP/1.1\r\nHost: plain.example.test\r\n\r\n")
            stream = sock.makefile("rb")
            self.assertEqual(read_response(stream)[2], b"/one")
            self.assertEqual(read_response(stream)[2], b"/two")

    def test_request_bodies_are_decoded(self):
        self.standin.route("POST", "/up", lambda r: {"n": len(r.body)})
        s = session_for(self.standin)

        def parts():
            yield b"abc"
            yield b"defg"

        self.assertEqual(s.post("https://body.example.test/up", data=parts()).json(), {"n": 7})
        self.assertEqual(self.standin.last_request.header("Transfer-Encoding"), "chunked")
        self.assertEqual(self.standin.last_request.body, b"abcdefg")
        self.assertEqual(s.post("https://body.example.test/up", data=b"0123456789").json(), {"n": 10})
        # Chunk extensions and trailers are legal and must not leak into the body.
        with open_tunnel(self.standin, "body.example.test") as tls:
            tls.sendall(b"POST /up HTTP/1.1\r\nHost: body.example.test\r\n"
                        b"Transfer-Encoding: chunked\r\n\r\n"
                        b"3;ext=1\r\nxyz\r\nA\r\n0123456789\r\n0\r\nX-Trailer: t\r\n\r\n")
            self.assertEqual(read_response(tls)[0], 200)
        self.assertEqual(self.standin.last_request.body, b"xyz0123456789")

    def test_expect_100_continue_gets_interim_answer_before_body(self):
        self.standin.route("PUT", "/obj", lambda r: {"got": r.text()})
        with open_tunnel(self.standin, "bucket.example.test") as tls:
            tls.sendall(b"PUT /obj HTTP/1.1\r\nHost: bucket.example.test\r\n"
                        b"Content-Length: 5\r\nExpect: 100-continue\r\n\r\n")
            interim = b""
            while b"\r\n\r\n" not in interim:
                interim += tls.recv(1)
            self.assertTrue(interim.startswith(b"HTTP/1.1 100 Continue"), interim)
            tls.sendall(b"hello")
            self.assertEqual(read_response(tls)[2], b'{"got": "hello"}')

    def test_chunked_and_head_answers(self):
        self.standin.route("GET", "/big", Response(body=b"0123456789" * 10, chunked=True))
        self.standin.route("HEAD", "/big", Response(body=b"0123456789"))
        s = session_for(self.standin)
        r = s.get("https://chunk.example.test/big")
        self.assertEqual(r.headers["Transfer-Encoding"], "chunked")
        self.assertEqual(r.content, b"0123456789" * 10)
        r = s.head("https://chunk.example.test/big")
        self.assertEqual((r.headers["Content-Length"], r.content), ("10", b""))
        # The connection is still in step after a bodiless answer.
        self.assertEqual(s.get("https://chunk.example.test/big").content, b"0123456789" * 10)

    def test_metadata_service_is_reached_as_plain_proxy_request(self):
        self.standin.route("GET", "/openstack/latest/securitykey", {"credential": {"access": "AK"}},
                           host="169.254.169.254")
        r = session_for(self.standin).get("http://169.254.169.254/openstack/latest/securitykey")
        self.assertEqual(r.json(), {"credential": {"access": "AK"}})
        req = self.standin.last_request
        self.assertEqual((req.scheme, req.host, req.port, req.tls_version), ("http", "169.254.169.254",
                                                                             80, None))
        self.assertEqual(self.standin.connects, [])

    def test_route_table(self):
        st = self.standin
        st.route("GET", "/a", "any host")
        st.route("GET", "/a", "exact host", host="one.example.test")
        st.route("GET", "/a", "glob host", host="*.glob.example.test")
        st.route("GET", re.compile(r"/re/[0-9]+"), "regex path")
        st.route(None, "/m", lambda r: f"method {r.method}")
        st.route("GET", "/seq", responses=[Response(503), Response(500), "third"])
        st.route("GET", "/override", "old")
        st.route("GET", "/override", "new")
        st.route("GET", "/pair", lambda r: (201, {"made": True}))
        s = session_for(st)
        for method, url, status, body in [
                ("GET", "https://x.example.test/a", 200, "any host"),
                ("GET", "https://ONE.example.test/a", 200, "exact host"),
                ("GET", "https://deep.glob.example.test/a", 200, "glob host"),
                ("GET", "https://x.example.test/re/42", 200, "regex path"),
                ("GET", "https://x.example.test/re/42x", 404, None),
                ("DELETE", "https://x.example.test/m", 200, "method DELETE"),
                ("POST", "https://x.example.test/a", 404, None),
                ("GET", "https://x.example.test/seq", 503, None),
                ("GET", "https://x.example.test/seq", 500, None),
                ("GET", "https://x.example.test/seq", 200, "third"),
                ("GET", "https://x.example.test/seq", 200, "third"),
                ("GET", "https://x.example.test/override", 200, "new"),
                ("GET", "https://x.example.test/pair", 201, '{"made": true}')]:
            with self.subTest(method=method, url=url):
                r = s.request(method, url)
                self.assertEqual(r.status_code, status)
                if body is not None:
                    self.assertEqual(r.text, body)

    def test_unknown_route_answers_404_json(self):
        r = session_for(self.standin).post("https://nowhere.example.test/x?y=1", data=b"z")
        self.assertEqual(r.status_code, 404)
        self.assertEqual(r.json()["error_code"], "STANDIN.404")
        self.assertIn("POST https://nowhere.example.test/x?y=1", r.json()["error_msg"])

    def test_no_request_assertion(self):
        self.standin.assert_no_requests()
        with open_tunnel(self.standin, "quiet.example.test"):
            pass  # a tunnel alone already means the program tried to go out
        with self.assertRaisesRegex(AssertionError, "CONNECT quiet.example.test:443"):
            self.standin.assert_no_requests()
        self.standin.clear()
        session_for(self.standin).get("http://169.254.169.254/latest")
        with self.assertRaisesRegex(AssertionError, "GET http://169.254.169.254/latest"):
            self.standin.assert_no_requests()

    def test_connect_route_refuses_tunnel(self):
        self.standin.route("CONNECT", None, Response(502), host="down.example.test")
        with self.assertRaises(requests.exceptions.ProxyError):
            session_for(self.standin).get("https://down.example.test/")
        self.assertEqual(self.standin.requests(), [])

    def test_malformed_request_gets_400(self):
        with open_plain(self.standin) as sock:
            sock.sendall(b"NONSENSE\r\n\r\n")
            self.assertEqual(read_response(sock)[0], 400)
        self.assertEqual(len(self.standin.protocol_errors), 1)

    def test_concurrent_clients_are_all_recorded(self):
        route = self.standin.route("GET", re.compile(r"/c/.*"), lambda r: r.path)
        errors = []

        def client(n):
            try:
                s = session_for(self.standin)
                for i in range(10):
                    if s.get(f"https://c{n}.example.test/c/{n}/{i}").text != f"/c/{n}/{i}":
                        errors.append((n, i))
            except Exception as e:  # reported below, a thread cannot fail the test
                errors.append(e)

        threads = [threading.Thread(target=client, args=(n,)) for n in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(30)
        self.assertEqual(errors, [])
        self.assertEqual(len(self.standin.requests()), 80)
        self.assertEqual(len(route.hits), 80)


class FaultTest(WithStandIn):
    def test_fault_modes(self):
        for fault, expected in [
                (Hang(5), requests.exceptions.ReadTimeout),
                (Garbage(), requests.exceptions.ConnectionError),
                (Drop(), requests.exceptions.ConnectionError)]:
            with self.subTest(fault=type(fault).__name__):
                mark = self.standin.routes.mark()
                self.standin.route("GET", "/f", fault)
                with self.assertRaises(expected):
                    session_for(self.standin).get("https://fault.example.test/f", timeout=0.5)
                self.standin.routes.drop_since(mark)

    def test_close_mid_body_leaves_the_body_short(self):
        # Read with the standard library's own client: how a short body shows
        # up in requests depends on the urllib3 version (an error, or a short
        # text without one).
        for response, got in [(Response(body=b"x" * 100), b"x" * 10),
                              (Response(body=b"y" * 100, chunked=True), None)]:
            with self.subTest(chunked=response.chunked):
                mark = self.standin.routes.mark()
                self.standin.route("GET", "/f", CloseMidBody(response, after=10 if got else None))
                sock = open_tunnel(self.standin, "fault.example.test")
                sock.sendall(b"GET /f HTTP/1.1\r\nHost: fault.example.test\r\n\r\n")
                answer = http.client.HTTPResponse(sock)
                answer.begin()
                self.assertEqual(answer.status, 200)
                with self.assertRaises(http.client.IncompleteRead) as cut:
                    answer.read()
                if got:
                    self.assertEqual(cut.exception.partial, got)
                    self.assertEqual(cut.exception.expected, 90)
                else:
                    self.assertLess(len(cut.exception.partial), 100)
                answer.close()
                sock.close()
                self.standin.routes.drop_since(mark)

    def test_delay_answers_late_but_whole(self):
        self.standin.route("GET", "/slow", Delay(0.3, {"ok": True}))
        s = session_for(self.standin)
        start = time.monotonic()
        self.assertEqual(s.get("https://fault.example.test/slow").json(), {"ok": True})
        self.assertGreaterEqual(time.monotonic() - start, 0.3)
        with self.assertRaises(requests.exceptions.ReadTimeout):
            s.get("https://fault.example.test/slow", timeout=0.1)

    def test_stop_ends_hung_connections(self):
        standin = StandIn().start()
        standin.route("GET", "/", Hang(60))
        outcome = []

        def client():
            try:
                session_for(standin).get("https://hang.example.test/", timeout=30)
                outcome.append("answered")
            except requests.exceptions.RequestException:
                outcome.append("failed")

        t = threading.Thread(target=client)
        t.start()
        standin.wait_for_requests(1)
        standin.stop()
        t.join(5)
        self.assertEqual(outcome, ["failed"])


PROMPTER = """
import getpass
name = input("Name: ")
secret = getpass.getpass("Password: ")
print("hello", name, len(secret))
"""

ECHOING_PROMPTER = 'input("Password: ")'


class RunnerTest(WithStandIn):
    def sandbox(self):
        sandbox = Sandbox(self.id())
        self.addCleanup(sandbox.finish, False)
        return sandbox

    def env_of(self, sandbox, **kwargs):
        result = run_program(["/usr/bin/env", "-0"], sandbox=sandbox, **kwargs)
        return dict(item.split("=", 1) for item in result.stdout.split("\0") if item)

    def test_environment_is_built_from_nothing(self):
        sb = self.sandbox()
        os.environ["ORVEX_E2E_LEAK_CHECK"] = "leaked"
        self.addCleanup(os.environ.pop, "ORVEX_E2E_LEAK_CHECK", None)
        proxy = self.standin.proxy_url
        self.assertEqual(self.env_of(sb, standin=self.standin), {
            "PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": sb.home, "LANG": "C.UTF-8",
            "TERM": "dumb", "HTTPS_PROXY": proxy, "https_proxy": proxy, "HTTP_PROXY": proxy,
            "http_proxy": proxy, "NO_PROXY": "", "no_proxy": "",
            "SSL_CERT_FILE": self.standin.bundle_path, "SSL_CERT_DIR": self.standin.ca.cert_dir,
            **{name: os.environ[name] for name in PASSED_VARS if name in os.environ}})
        overridden = self.env_of(sb, standin=self.standin, env={"LANG": "zh_CN.UTF-8", "TERM": None,
                                                               "STACK": "tarnwick"})
        self.assertEqual((overridden["LANG"], overridden["STACK"]), ("zh_CN.UTF-8", "tarnwick"))
        self.assertNotIn("TERM", overridden)
        alone = self.env_of(sb)
        self.assertEqual((alone["HTTPS_PROXY"], alone["SSL_CERT_FILE"]), (CLOSED_PROXY, NO_CA_FILE))

    @unittest.skipUnless(shutil.which("curl"), "needs the curl tool")
    def test_libcurl_client_reaches_routes_in_the_built_environment(self):
        # The program's transport is libcurl: the same environment must get a
        # curl client through the proxy, verified against the test CA alone.
        self.standin.route("PUT", "/obj", lambda r: {"n": len(r.body)}, host="bucket.example.test")
        self.standin.route("GET", "/meta", "m", host="169.254.169.254")
        sb = self.sandbox()
        upload = b"a" * 5000
        for args, stdin, out, expect, te in [
                (["-X", "PUT", "--data-binary", "@-", "-H", "Expect: 100-continue",
                  "https://bucket.example.test/obj"], upload, '{"n": 5000}', "100-continue", None),
                (["-T", "-", "https://bucket.example.test/obj"], upload, '{"n": 5000}',
                 "100-continue", "chunked"),
                (["http://169.254.169.254/meta"], None, "m", None, None)]:
            with self.subTest(args=args):
                result = run_program(["curl", "-sS", *args], sandbox=sb, standin=self.standin,
                                     stdin=stdin)
                self.assertEqual((result.returncode, result.stdout), (0, out), str(result))
                req = self.standin.last_request
                self.assertEqual((req.header("Expect"), req.header("Transfer-Encoding")), (expect, te))
        self.standin.untrusted("evil.example.test")
        refused = run_program(["curl", "-sS", "https://evil.example.test/"], sandbox=sb,
                              standin=self.standin)
        self.assertEqual(refused.returncode, 60, str(refused))  # peer certificate not trusted
        escaped = run_program(["curl", "-sS", "https://bucket.example.test/obj"], sandbox=sb)
        self.assertNotEqual(escaped.returncode, 0)  # no stand-in: nowhere to go

    def test_ca_folder_is_found_by_openssl(self):
        # A client that only looks at SSL_CERT_DIR must trust the test CA too.
        env = build_env("/nonexistent", self.standin)
        ctx = ssl.create_default_context(capath=env["SSL_CERT_DIR"])
        with ctx.wrap_socket(open_plain(self.standin), server_hostname="dir.example.test") as tls:
            self.assertTrue(tls.getpeercert())

    def test_program_runs_in_the_work_folder_with_the_given_input(self):
        sb = self.sandbox()
        self.assertEqual(run_program(["/bin/pwd"], sandbox=sb).stdout.strip(), sb.work)
        self.assertEqual(run_program(["/bin/cat"], sandbox=sb, stdin="héllo\n").stdout, "héllo\n")
        self.assertEqual(run_program(["/bin/cat"], sandbox=sb, timeout=5).stdout, "")
        failed = run_program(["/bin/sh", "-c", "echo out; echo err >&2; exit 3"], sandbox=sb)
        self.assertEqual((failed.returncode, failed.stdout, failed.stderr), (3, "out\n", "err\n"))

    def test_timeout_kills_the_program_and_keeps_its_output(self):
        sb = self.sandbox()
        start = time.monotonic()
        with self.assertRaises(RunTimeout) as caught:
            run_program(["/bin/sh", "-c", "echo started; sleep 30"], sandbox=sb, timeout=0.5)
        self.assertLess(time.monotonic() - start, 10)
        self.assertIn("started", str(caught.exception))

    def test_sandbox_is_removed_unless_the_block_fails(self):
        with Sandbox("ok") as sb:
            pass
        self.assertFalse(os.path.exists(sb.root))
        with contextlib.redirect_stderr(io.StringIO()) as said:
            with self.assertRaises(ValueError):
                with Sandbox("bad") as sb:
                    raise ValueError()
        self.addCleanup(sb.finish, False)
        self.assertTrue(os.path.isdir(sb.home))
        self.assertIn(sb.root, said.getvalue())

    def test_terminal_prompts_and_hidden_password(self):
        sb = self.sandbox()
        with Terminal([sys.executable, "-c", PROMPTER], sandbox=sb) as term:
            term.expect_exact("Name: ")
            term.sendline("ann")
            term.expect_exact("Password: ")
            term.send_password("s3cret-pw")
            term.expect(r"hello ann 9")
            self.assertEqual(term.wait_exit(), 0)
            term.assert_secrets_hidden()
        with Terminal([sys.executable, "-c", ECHOING_PROMPTER], sandbox=sb) as term:
            term.expect_exact("Password: ")
            with self.assertRaisesRegex(AssertionError, "echo still on"):
                term.send_password("visible", timeout=0.5)


class CaseBaseTest(unittest.TestCase):
    """OrvexTestCase: sandbox kept only on failure, test routes and records
    dropped between tests, class routes kept."""

    def test_base_class_life_cycle(self):
        roots = {}

        class Inner(OrvexTestCase):
            @classmethod
            def setUpClass(cls):
                super().setUpClass()
                cls.standin.route("GET", "/class", "class route")

            def test_a_adds_route_and_fails(self):
                roots["a"] = self.sandbox.root
                self.standin.route("GET", "/temp", "temp")
                session_for(self.standin).get("https://x.example.test/temp")
                self.fail("on purpose")

            def test_b_sees_a_clean_stand_in(self):
                roots["b"] = self.sandbox.root
                self.assertEqual(self.standin.requests(), [])
                s = session_for(self.standin)
                self.assertEqual(s.get("https://x.example.test/temp").status_code, 404)
                self.assertEqual(s.get("https://x.example.test/class").text, "class route")

        suite = unittest.defaultTestLoader.loadTestsFromTestCase(Inner)
        result = unittest.TestResult()
        with contextlib.redirect_stderr(io.StringIO()):
            suite.run(result)
        self.addCleanup(lambda: shutil.rmtree(roots.get("a", ""), ignore_errors=True))
        self.assertEqual([t.id().rsplit(".", 1)[-1] for t, _ in result.failures],
                         ["test_a_adds_route_and_fails"])
        self.assertEqual(result.errors, [])
        self.assertTrue(os.path.isdir(roots["a"]))
        self.assertFalse(os.path.exists(roots["b"]))


class VersionTest(OrvexTestCase):
    def test_version_with_fresh_home(self):
        result = self.orvex("version", stdin="y\n")  # agrees to the first-use privacy question
        self.assertExit(result, 0)
        self.assertTrue(any(re.search(r"(?<![\d.])7\.3\.12(?![\d.])", line) for line in result.lines),
                        f"no line holds the version\n{result}")


if __name__ == "__main__":
    unittest.main()
