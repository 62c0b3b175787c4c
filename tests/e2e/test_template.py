"""`orvex template list` and `orvex template download` against a stand-in of
the code-sample service."""
import os
import unittest

from harness import OrvexTestCase, Response

SAMPLES = "codesample.ostrelsky.example"
LIST = {"response_body": {
    "python": [{"codesamples_id": "t1", "codesamples_title": "Create a server", "codesamples_description": "vm"}],
    "go": [{"codesamples_id": "t2", "codesamples_title": "sdk/go/Upload", "codesamples_description": "obj"},
           {"codesamples_id": 3, "codesamples_title": "Numbered", "codesamples_description": "n"}]}}


class TemplateTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.standin.route("GET", "/v1/code-samples", LIST, host=SAMPLES)
        self.standin.clear()

    def test_list(self):
        result = self.orvex("template", "list")
        self.assertExit(result, 0)
        listed = result.json()
        self.assertEqual(listed["count"], 3)
        self.assertEqual({t["title"] for t in listed["templates"]}, {"Create a server", "sdk/go/Upload", "Numbered"})
        [req] = self.standin.requests()
        self.assertEqual(req.raw_query, "product_short=Orvex%20CLI,Parvex")

    def test_list_as_table(self):
        result = self.orvex("template", "list", "--cli-output-rows=templates", "--cli-output-num=false")
        self.assertExit(result, 0)
        header = [line.lower() for line in result.lines if "detail_url" in line.lower()]
        self.assertTrue(header, result)
        columns = [c.strip() for c in header[0].strip("|").split("|")]
        self.assertEqual(columns, ["id", "title", "description", "detail_url"])
        self.assertIn("sdk/go/Upload", result.stdout)

    def test_download(self):
        # Only the title's last path element names the file.
        listed = {"response_body": {"go": [
            {"codesamples_id": "t2", "codesamples_title": "../a\\Upload", "codesamples_description": "obj"}]}}
        self.standin.route("GET", "/v1/code-samples", listed, host=SAMPLES)
        self.standin.route("GET", "/v1/templates/t2/zip/download", Response(200, {}, b"PK zip bytes"), host=SAMPLES)
        result = self.orvex("template", "download", "--template-id=t2", "--download-path=out")
        self.assertExit(result, 0)
        self.assertIn("Template downloaded.", result.stdout, result)
        files = os.listdir(self.sandbox.work_path("out"))
        self.assertEqual(len(files), 1)
        self.assertTrue(files[0].startswith("Upload-") and files[0].endswith(".zip"), files)
        path = self.sandbox.work_path("out", files[0])
        self.assertEqual(self.sandbox.read(path), b"PK zip bytes")
        self.assertEqual(os.stat(path).st_mode & 0o777, 0o600)

    def test_download_errors(self):
        cases = [
            (["template", "download"], "[USE_ERROR]The following parameters are required: template-id"),
            (["template", "download", "--template-id=3"], "[USE_ERROR]The template does not exist."),
            (["template", "download", "--template-id=t9"], "[USE_ERROR]The template does not exist."),
        ]
        for args, printed in cases:
            with self.subTest(args=args):
                result = self.orvex(*args)
                self.assertExit(result, 0)
                self.assertIn(printed, result.stdout, result)
        self.sandbox.write("plain", "x")
        result = self.orvex("template", "download", "--template-id=t1", "--download-path=plain")
        self.assertIn("[USE_ERROR]Failed to download template. Cause: The specified download directory is invalid.",
                      result.stdout)

    def test_service_failures(self):
        self.standin.route("GET", "/v1/code-samples", Response(500, {}, "oops"), host=SAMPLES)
        result = self.orvex("template", "list")
        self.assertIn("[CLI_ERROR]Failed to query template list. Cause: API response body: oops", result.stdout)
        self.standin.route("GET", "/v1/code-samples", {"response_body": {}}, host=SAMPLES)
        self.assertIn("[USE_ERROR]No published template.", self.orvex("template", "list").stdout)


if __name__ == "__main__":
    unittest.main()
