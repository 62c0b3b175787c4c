"""The storage tool reaches an HTTPS endpoint signed by a private authority
through the roots SSL_CERT_FILE and SSL_CERT_DIR name, as the API caller
does, and refuses it when neither holds that authority."""
import unittest

from harness import OrvexTestCase
from harness.http1 import Response

BUCKETS = ("<ListAllMyBucketsResult><Owner><ID>o1</ID></Owner><Buckets><Bucket><Name>tls-b</Name>"
           "<CreationDate>2024-01-02T03:04:05.000Z</CreationDate></Bucket></Buckets></ListAllMyBucketsResult>")


class TlsRootsTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        url = f"https://127.0.0.1:{self.standin.port}"
        self.assertExit(self.orvex("vlt", "config", f"-e={url}", "-i=a", "-k=b"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false")
        self.standin.route("GET", "/", Response(200, {"Content-Type": "application/xml"}, BUCKETS))

    def test_roots_come_from_ssl_cert_file_or_dir(self):
        cases = [
            ("bundle file only", {"SSL_CERT_DIR": None}, True),
            ("hashed folder only", {"SSL_CERT_FILE": None}, True),
            ("neither: the built-in roots, which lack the test authority",
             {"SSL_CERT_FILE": None, "SSL_CERT_DIR": None}, False),
            ("a bundle without the authority", {"SSL_CERT_FILE": "/etc/ssl/certs/ca-certificates.crt",
                                                "SSL_CERT_DIR": "/nonexistent/certs"}, False),
        ]
        for name, env, trusted in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("vlt", "ls", "-s", env=env)
                if trusted:
                    self.assertExit(result, 0)
                    self.assertIn("vlt://tls-b", result.stdout, name)
                    self.assertEqual(len(self.standin.requests(path="/")), 1, name)
                else:
                    self.assertExit(result, 6)
                    self.assertEqual(result.lines, ["List buckets failed, error [SSL certificate problem: unable to "
                                                    "get local issuer certificate]"], name)
                    self.assertEqual(self.standin.requests(), [], name)


if __name__ == "__main__":
    unittest.main()
