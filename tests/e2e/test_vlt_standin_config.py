"""Bucket configurations the loopback S3 server lacks (custom domain, mirror
back to source) reach a stand-in service with the request the tool builds."""
import json
import re
import unittest

from harness import OrvexTestCase
from harness.http1 import Response

DOMAINS = ("<ListBucketCustomDomainsResult><Domains><DomainName>www.a.test</DomainName>"
           "<CreateTime>2024-01-02</CreateTime><CertificateId>0123456789abcdef</CertificateId></Domains>"
           "<Domains><DomainName>img.a.test</DomainName><CreateTime>2024-02-03</CreateTime>"
           "<CertificateId></CertificateId></Domains></ListBucketCustomDomainsResult>")


class StandInConfigTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        url = f"http://127.0.0.1:{self.standin.port}"
        self.assertExit(self.orvex("vlt", "config", f"-e={url}", "-i=a", "-k=b"), 0)
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false")

    def vlt(self, *args):
        return self.orvex("vlt", *args)

    def sent(self):
        return [r for r in self.standin.requests() if r.path.startswith("/std-b")]

    def test_custom_domain_get_put_delete(self):
        self.standin.route("GET", "/std-b", Response(200, {"Content-Type": "application/xml"}, DOMAINS))
        result = self.vlt("custom-domain", "vlt://std-b", "-method=get")
        self.assertExit(result, 0)
        row = "{:<25}{:<20}{:<25}".format
        self.assertEqual(result.lines, [row("DomainName", "CreateTime", "CertificateId"),
                                        row("www.a.test", "2024-01-02", "0123456789abcdef"), "",
                                        row("img.a.test", "2024-02-03", ""), "", "",
                                        "Get customDomain configuration succeed for bucket [std-b], requestId is [], "
                                        "count is 2"])
        [get] = self.sent()
        self.assertIn(("customdomain", ""), get.query)

        self.standin.route("PUT", "/std-b", Response(200))
        result = self.vlt("custom-domain", "vlt://std-b", "-method=put", "-cname=www.b.test",
                          "-certificateId=0123456789abcdef", "-privateKey=SECRETKEY")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Put customDomain configuration succeed for bucket [std-b], "
                                        "customDomain is [www.b.test], requestId is []"])
        put = self.sent()[-1]
        self.assertIn(("customdomain", "www.b.test"), put.query)
        # Without a certificate name no certificate travels.
        self.assertNotIn(b"SECRETKEY", put.body)

        result = self.vlt("custom-domain", "vlt://std-b", "-method=put", "-cname=www.c.test", "-certificateName=cert1",
                          "-certificateId=0123456789abcdef", "-certificate=CERT", "-privateKey=SECRETKEY")
        self.assertExit(result, 0)
        put = self.sent()[-1]
        self.assertIn(b"<Name>cert1</Name>", put.body)
        self.assertIn(b"SECRETKEY", put.body)
        self.assertNotIn("SECRETKEY", result.stdout)

        self.standin.route("DELETE", "/std-b", Response(204))
        result = self.vlt("custom-domain", "vlt://std-b", "-method=delete", "-cname=www.b.test")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Delete customDomain configuration succeed for bucket [std-b], "
                                        "customDomain is [www.b.test], requestId is []"])
        self.assertIn(("customdomain", "www.b.test"), self.sent()[-1].query)

    def test_custom_domain_refusals_send_nothing(self):
        cases = [
            (("-method=put",), 255, ["Error: the cname is not specified"]),
            (("-method=delete",), 255, ["Error: the cname is not specified"]),
            (("-cname=x.test",), 3, ["Error: Invalid args, please refer to help doc"]),
            (("-method=put", "-cname=x.test", "-certificateName=ab"), 255, None),
        ]
        for args, code, lines in cases:
            with self.subTest(args=args):
                result = self.vlt("custom-domain", "vlt://std-b", *args)
                self.assertExit(result, code)
                if lines:
                    self.assertEqual(result.lines, lines)
        self.assertEqual(self.sent(), [])

    def test_file_system_bucket_folders_in_one_request(self):
        fs = Response(200, {"x-amz-fs-file-interface": "Enabled"})
        self.standin.route("HEAD", "/std-b", fs)
        self.standin.route("PUT", re.compile(r"/std-b/.*"), Response(200))
        result = self.vlt("mkdir", "vlt://std-b/a/b/c")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["The bucket [std-b] supports POSIX, create folder(s) directly",
                                        "Create folder [vlt://std-b/a/b/c] successfully, request id []"])
        # One request; the client names a folder with its closing "/".
        self.assertEqual([(r.method, r.path) for r in self.sent()], [("HEAD", "/std-b"), ("PUT", "/std-b/a/b/c/")])

    def test_versions_of_a_file_system_bucket_are_its_objects(self):
        self.standin.route("HEAD", "/std-b", Response(200, {"x-amz-fs-file-interface": "Enabled"}))
        listing = ("<ListBucketResult><Name>std-b</Name><Prefix></Prefix><IsTruncated>false</IsTruncated>"
                   "<Contents><Key>f</Key><LastModified>2024-05-01T08:30:00.000Z</LastModified><ETag>\"e\"</ETag>"
                   "<Size>3</Size><StorageClass>STANDARD</StorageClass></Contents></ListBucketResult>")
        self.standin.route("GET", "/std-b", Response(200, {"Content-Type": "application/xml"}, listing))
        result = self.vlt("ls", "vlt://std-b", "-v", "-s")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[0], "the '-v' is ignored, because the bucket type is posix.")
        self.assertIn("vlt://std-b/f", result.lines)
        self.assertNotIn("versions", [k for r in self.sent() for k, _ in r.query])

    def test_mirror_rules_go_unchanged_and_come_back_indented(self):
        rules = '{"rules":[{"id":"r1","condition":{"httpCode":404}}]}'
        path = self.sandbox.work_path("rules.json")
        with open(path, "w") as f:
            f.write(rules)
        self.standin.route("PUT", "/std-b", Response(200))
        result = self.vlt("mirror-back-to-source", "vlt://std-b", "-method=put", f"-localfile={path}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["Put mirrorBackToSource rule succeed for bucket [std-b], requestId is []"])
        put = self.sent()[-1]
        self.assertEqual(put.body, rules.encode())
        self.assertIn(("mirrorBackToSource", ""), put.query)

        self.standin.route("GET", "/std-b", Response(200, {"Content-Type": "application/json"}, rules))
        result = self.vlt("mirror-back-to-source", "vlt://std-b", "-method=get")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, json.dumps(json.loads(rules), indent=4) +
                         "\n\nGet mirrorBackToSource rule succeed for bucket [std-b], requestId is []\n")

        self.standin.route("GET", "/std-b", Response(200, {"Content-Type": "application/json"}, "not json"))
        result = self.vlt("mirror-back-to-source", "vlt://std-b", "-method=get")
        self.assertExit(result, 255)
        self.assertNotIn("succeed", result.stdout)


if __name__ == "__main__":
    unittest.main()
