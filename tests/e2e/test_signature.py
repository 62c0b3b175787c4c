"""Signed requests and the transport, end to end: the test tool sign_probe
builds a request, attaches credentials with the client's GetCred and sends it
with SendRequest through the stand-in proxy; the requests that reached the
stand-in are verified by an independent implementation of both signatures."""

import json
import os
import re
import unittest

from harness import CloseMidBody, Garbage, Hang, OrvexTestCase, Response, orvex_binary, run_program

import signature_oracle as oracle

AK, SK = "AKE2ETEST0001", "sk/E2E+secret=value"


def probe_binary():
    path = os.environ.get("SIGN_PROBE") or os.path.join(os.path.dirname(orvex_binary()), "src", "model", "sign_probe")
    if not os.access(path, os.X_OK):
        raise unittest.SkipTest(f"sign_probe not built at {path}")
    return path


class ProbeCase(OrvexTestCase):
    @classmethod
    def setUpClass(cls):
        cls.probe_path = probe_binary()
        super().setUpClass()
        cls.standin.route(None, re.compile(r"/.*"), {"ok": True}, host=re.compile(r".*\.example\.test"))

    def probe(self, *args, env=None, timeout=40):
        result = run_program([self.probe_path, *args], sandbox=self.sandbox, standin=self.standin, env=env,
                             timeout=timeout)
        lines = result.stdout.splitlines()
        self.assertTrue(lines, f"no output\n{result}")
        return result, json.loads(lines[-1])


class AkSkSignatureTest(ProbeCase):
    CASES = [
        ("plain GET", "GET", "/v1/servers", "", [], ""),
        ("query sorted and re-encoded", "GET", "/v1/servers", "?limit=10&name=a+b&marker=x%2Fy&Z=1", [], ""),
        ("repeated and empty keys", "GET", "/v1/list", "?b=2&a=1&a=0&flag&e=&e=&t=%7E", [], ""),
        ("reserved path characters", "GET", "/v1/a%20b/%C3%BC/c%2Bd/e:f@g/h;i=j/", "", [], ""),
        ("trailing slash and dots", "DELETE", "/v1/items/1.5/", "?force=true", [], ""),
        ("JSON body", "POST", "/v1/servers", "", ["Content-Type:application/json", "X-Project-Id:p1"],
         '{"server":{"name":"web","count":2}}'),
        ("header values sorted", "PUT", "/v1/tags", "",
         ["X-Multi:zeta", "X-Multi:alpha", "X-Multi:mid", "X-Upper-CASE:V", "Cookie:a=1; b=2"], "body"),
        ("header value trimmed", "GET", "/v1/trim", "", ["X-Padded:   padded value  "], ""),
        ("host header signed", "GET", "/v1/host", "", ["Host:svc.example.test"], ""),
        ("given payload digest", "PATCH", "/v1/blob", "", ["X-Sdk-Content-Sha256:UNSIGNED-PAYLOAD"], "anything"),
        ("empty PUT", "PUT", "/v1/empty", "", ["Content-Type:application/json"], ""),
        ("large body", "POST", "/v1/upload", "?part=1", ["Content-Type:application/octet-stream"], "x" * 300000),
    ]

    def test_requests_verify(self):
        for name, method, path, query, headers, body in self.CASES:
            with self.subTest(name):
                self.standin.clear()
                args = [f"--url=https://svc.example.test{path}{query}", f"--method={method}",
                        f"--ak={AK}", f"--sk={SK}", "--mode=AKSK"]
                args += [f"--header={h}" for h in headers]
                if body:
                    args.append("--body-file=" + self.sandbox.write("body.bin", body))
                result, out = self.probe(*args)
                self.assertEqual(out.get("status"), 200, f"{name}\n{result}")
                [req] = self.standin.requests()
                self.assertEqual(req.method, method)
                self.assertEqual(req.body, body.encode())
                self.assertEqual(oracle.check_aksk(req, AK, SK), [], name)

    def test_security_token_is_signed(self):
        result, out = self.probe("--url=https://svc.example.test/v1/x", f"--ak={AK}", f"--sk={SK}",
                                 "--security-token=STS-TOKEN-1")
        self.assertEqual(out.get("status"), 200, str(result))
        [req] = self.standin.requests()
        self.assertEqual(req.header("X-Security-Token"), "STS-TOKEN-1")
        self.assertIn("x-security-token", req.header("Authorization"))
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])

    def test_a_wrong_secret_does_not_verify(self):
        # The oracle itself must catch a bad signature.
        self.probe("--url=https://svc.example.test/v1/x?a=1", f"--ak={AK}", "--sk=other-secret")
        [req] = self.standin.requests()
        self.assertNotEqual(oracle.check_aksk(req, AK, SK), [])

    def test_user_agent_is_sent_but_not_signed(self):
        self.probe("--url=https://svc.example.test/v1/x", f"--ak={AK}", f"--sk={SK}")
        [req] = self.standin.requests()
        self.assertRegex(req.header("User-Agent"), r"^[A-Za-z]+(-Tarnwick)?-CLI/\d+\.\d+\.\d+$")
        self.assertNotIn("user-agent", req.header("Authorization"))


class DerivedSignatureTest(ProbeCase):
    CASES = [
        ("query kept in its order", "GET", "/v1/devices", "?z=1&a=2&a=1&flag", [], ""),
        ("content type not signed", "POST", "/v1/devices", "", ["Content-Type:application/json", "X-Project-Id:p"],
         '{"name":"d1"}'),
        ("reserved path", "PUT", "/v1/a%20b/%C3%A9/", "", ["X-Multi:b", "X-Multi:a"], "x"),
    ]

    def test_requests_verify(self):
        for name, method, path, query, headers, body in self.CASES:
            with self.subTest(name):
                self.standin.clear()
                args = [f"--url=https://iot.example.test{path}{query}", f"--method={method}", f"--ak={AK}",
                        f"--sk={SK}", "--mode=DerivedAkSk", "--region=cn-north-4", "--security-token=TOK"]
                args += [f"--header={h}" for h in headers]
                if body:
                    args.append("--body=" + body)
                result, out = self.probe(*args)
                self.assertEqual(out.get("status"), 200, f"{name}\n{result}")
                [req] = self.standin.requests()
                self.assertEqual(req.raw_query, query[1:])
                self.assertEqual(oracle.check_derived(req, AK, SK, "cn-north-4"), [], name)
                self.assertNotEqual(oracle.check_derived(req, AK, SK, "cn-south-1"), [], name)


class TransportTest(ProbeCase):
    def test_certificates_are_verified(self):
        self.standin.untrusted("rogue.example.test")
        result, out = self.probe("--mode=none", "--url=https://rogue.example.test/v1/x")
        self.assertIn("error", out, str(result))
        self.assertTrue(out["error"].startswith("tls: "), out["error"])
        self.assertEqual(self.standin.requests(), [])
        # Skipping verification is the run-wide decision's to make.
        result, out = self.probe("--mode=none", "--skip-verify", "--url=https://rogue.example.test/v1/x")
        self.assertEqual(out.get("status"), 200, str(result))

    def test_trust_store_comes_from_ssl_cert_file_or_dir(self):
        cases = [
            ("file only", {"SSL_CERT_DIR": "/nonexistent/certs"}, True),
            ("dir only", {"SSL_CERT_FILE": "/nonexistent/ca.pem"}, True),
            ("neither holds the CA", {"SSL_CERT_FILE": "/nonexistent/ca.pem", "SSL_CERT_DIR": "/nonexistent/c"},
             False),
        ]
        for name, env, ok in cases:
            with self.subTest(name):
                result, out = self.probe("--mode=none", "--url=https://svc.example.test/v1/x", env=env)
                self.assertEqual("status" in out, ok, f"{name}\n{result}")

    def test_proxy_variables_in_either_case(self):
        # The excluded host is an IP literal of this machine with nothing
        # listening: going direct needs no name lookup and stays here.
        cases = [
            ("upper case only", {"http_proxy": None}, "plain.example.test", True),
            ("lower case only", {"HTTP_PROXY": None}, "plain.example.test", True),
            ("excluded by NO_PROXY", {"NO_PROXY": "0.0.0.0"}, "0.0.0.0:1", False),
            ("excluded by no_proxy", {"NO_PROXY": None, "no_proxy": "0.0.0.0"}, "0.0.0.0:1", False),
        ]
        for name, env, host, via_proxy in cases:
            with self.subTest(name):
                self.standin.clear()
                result, out = self.probe("--mode=none", f"--url=http://{host}/meta/x?a=1", env=env)
                reqs = self.standin.requests()
                if via_proxy:
                    self.assertEqual(out.get("status"), 200, f"{name}\n{result}")
                    [req] = reqs
                    self.assertEqual((req.host, req.path, req.raw_query), ("plain.example.test", "/meta/x", "a=1"))
                else:
                    self.assertIn("error", out, f"{name}\n{result}")
                    self.assertEqual(reqs, [])

    def test_bad_servers_give_clear_errors(self):
        cases = [
            ("hangs", Hang(20), "[USE_ERROR]API calling timed out. Check the value of readTimeout in the profile "
                                "or command."),
            ("garbage", Garbage(), "malformed HTTP response"),
        ]
        for name, fault, error in cases:
            with self.subTest(name):
                self.standin.route("GET", "/bad", fault, host="svc.example.test")
                result, out = self.probe("--mode=none", "--url=https://svc.example.test/bad", "--read-timeout=1")
                self.assertIn(error, out.get("error", ""), f"{name}\n{result}")
                self.assertLess(result.duration, 10, name)
        self.standin.route("GET", "/cut", CloseMidBody(Response(body=b"y" * 4000), after=100), host="svc.example.test")
        result, out = self.probe("--mode=none", "--url=https://svc.example.test/cut")
        self.assertEqual(out.get("bodyError"), "unexpected EOF", str(result))
        self.assertEqual(out.get("body"), "y" * 100)

    def test_503_is_retried_then_reported(self):
        self.standin.route("GET", "/busy", None, host="svc.example.test",
                           responses=[Response(503), Response(503), {"done": 1}])
        result, out = self.probe("--mode=none", "--url=https://svc.example.test/busy", "--retries=2", "--report",
                                 "--debug")
        self.assertEqual(out.get("status"), 200, str(result))
        self.assertEqual(len(self.standin.requests(path="/busy")), 3)
        self.assertEqual(len({r.connection_id for r in self.standin.requests(path="/busy")}), 1,
                         "attempts of one call share the connection")
        self.assertIn("Wait a moment for the 2st retrying\u2026", result.stdout)
        self.assertGreaterEqual(result.duration, 2)

        self.standin.route("GET", "/down", Response(503), host="svc.example.test")
        result, out = self.probe("--mode=none", "--url=https://svc.example.test/down", "--report")
        self.assertEqual(out.get("error"), "Connection timed out 1 consecutive times (reconnection attempts: 0). "
                                           "Cause: 503 Service Unavailable", str(result))

    def test_connection_failures_are_traced_with_addresses_masked(self):
        result, out = self.probe("--mode=none", "--url=https://svc.example.test/x", "--debug",
                                 env={"HTTPS_PROXY": "http://127.0.0.1:1", "https_proxy": None})
        self.assertEqual(out.get("error"), "[NETWORK_ERROR]Connection timed out. Check network connectivity.",
                         str(result))
        self.assertIn("API response error is proxyconnect tcp: dial tcp *.*.*.*:1: connect: connection refused.",
                      result.stdout)
        self.assertNotIn("127.0.0.1", result.stdout)


if __name__ == "__main__":
    unittest.main()
