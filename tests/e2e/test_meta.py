"""`orvex meta download` and `orvex meta clear`: the offline metadata package
served by the stand-in depository, checked against its SHA-256 companion and
unpacked within its bounds; the cache files that `meta clear` removes."""
import hashlib
import io
import os
import stat
import unittest
import zipfile

from harness import OrvexTestCase, Response

EXPLORER = "explorer.ostrelsky.example"
DEPOT = "depot.ostrelsky.example"
PACKAGE_PATH = "/openapi-metadata/latest/metaOrigin.zip"


def make_zip(entries):
    """A zip of (name, bytes) entries; a name ending in "/" is a folder, an
    entry ("link", name, target) a symbolic link."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for entry in entries:
            if entry[0] == "link":
                info = zipfile.ZipInfo(entry[1])
                info.create_system = 3
                info.external_attr = (stat.S_IFLNK | 0o777) << 16
                z.writestr(info, entry[2])
            else:
                z.writestr(entry[0], entry[1])
    return buf.getvalue()


def digest(data):
    return hashlib.sha256(data).hexdigest()


def serve_verified(standin, path, data, companion=None, host=DEPOT):
    """Serves `data` at `path` with its ".sha256" companion."""
    standin.route("GET", path, Response(200, {"Content-Type": "application/octet-stream"}, data), host=host)
    text = companion if companion is not None else digest(data) + "  " + os.path.basename(path)
    standin.route("GET", path + ".sha256", Response(200, {}, text), host=host)


def package_entries(lang="cn", document=None):
    """The files of a small offline package with one service, CMP, and its
    operation ListServers."""
    import json
    services = {"groups": [{"name": "Compute", "products": [
        {"productshort": "CMP", "name": "Elastic Compute", "has_data": True, "api_count": 1}]}]}
    document = document or {"paths": {"/v2/servers": {"get": {"parameters": [
        {"name": "limit", "in": "query", "type": "integer"}]}}}}
    return [
        ("metaOrigin/", b""),
        (f"metaOrigin/services_origin_{lang}.json", json.dumps(services).encode()),
        (f"metaOrigin/template/cmp/versions_origin_{lang}.json",
         json.dumps({"is_multiple_version": False, "versions": [{"name": "v2"}]}).encode()),
        (f"metaOrigin/template/cmp/apis_origin_{lang}.json",
         json.dumps({"api_basic_infos": [{"name": "ListServers", "summary": "list", "info_version": "v2"}]}).encode()),
        (f"metaOrigin/template/cmp/endpoints_origin_{lang}.json",
         json.dumps({"groups": [{"region_id": "r1", "domain_urls": ["cmp.r1.example.test"]}]}).encode()),
        (f"metaOrigin/template/cmp/ListServers_origin_{lang}.yaml", json.dumps(document).encode()),
    ]


class MetaTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.standin.clear()

    def package_dir(self):
        return self.sandbox.home_path(".orvex", "metaOrigin")

    def test_download_unpacks_the_verified_package(self):
        data = make_zip(package_entries())
        serve_verified(self.standin, PACKAGE_PATH, data)
        result = self.orvex("meta", "download")
        self.assertExit(result, 0)
        self.assertIn("Download successful.", result.stdout)
        unpacked = os.path.join(self.package_dir(), "template", "cmp", "apis_origin_cn.json")
        self.assertTrue(os.path.isfile(unpacked), result)
        self.assertEqual(os.stat(unpacked).st_mode & 0o777, 0o600)
        # The package first, then its companion; nothing else.
        paths = [r.path for r in self.standin.requests()]
        self.assertEqual(paths, [PACKAGE_PATH, PACKAGE_PATH + ".sha256"])
        self.assertFalse(os.path.exists(self.package_dir() + "_bak"))

    def test_refused_packages_keep_the_previous_one(self):
        self.sandbox.write(os.path.join(self.package_dir(), "services_origin_cn.json"), "previous")
        cases = [
            ("digest differs", make_zip(package_entries()), "0" * 64,
             "[CLI_ERROR]Offline metadata package failed integrity check."),
            ("zip slip", make_zip([("metaOrigin/a.json", b"{}"), ("../evil.txt", b"x")]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Invalid decompression file path."),
            ("absolute entry", make_zip([("/tmp/evil-orvex.txt", b"x")]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Invalid decompression file path."),
            ("symbolic link", make_zip([("link", "metaOrigin/passwd", "/etc/passwd")]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Invalid decompression file path."),
            ("zip bomb", make_zip([("metaOrigin/bomb.json", b"\0" * (6 * 1024 * 1024))]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Compressed package is too large. "
             "Run `orvex update` to upgrade to the latest version, and try again."),
            ("not a zip", b"PK\x03\x04 broken", None, "[CLI_ERROR]Failed to download offline metadata package."),
        ]
        for name, data, companion, printed in cases:
            with self.subTest(name):
                self.standin.clear()
                serve_verified(self.standin, PACKAGE_PATH, data, companion)
                result = self.orvex("meta", "download", "-y")
                self.assertExit(result, 0)
                self.assertIn(printed, result.stdout, result)
                self.assertEqual(self.sandbox.read(os.path.join(self.package_dir(), "services_origin_cn.json")),
                                 b"previous")
                self.assertEqual(sorted(os.listdir(self.sandbox.orvex_dir)).count("metaOrigin_bak"), 0)
                self.assertFalse(os.path.exists(self.sandbox.home_path(".orvex", "..", "evil.txt")))
                self.assertFalse(os.path.exists("/tmp/evil-orvex.txt"))
                self.assertFalse(os.path.exists(os.path.join(self.package_dir(), "bomb.json")))

    def test_unavailable_package(self):
        self.standin.route("GET", PACKAGE_PATH, Response(500, {}, "internal"), host=DEPOT)
        result = self.orvex("meta", "download")
        self.assertIn("[OPENAPI_ERROR]Failed to download offline metadata package. Cause: API response body: internal",
                      result.stdout)
        self.assertFalse(os.path.exists(self.package_dir()))

    def test_download_asks_before_replacing(self):
        self.sandbox.write(os.path.join(self.package_dir(), "x.json"), "{}")
        serve_verified(self.standin, PACKAGE_PATH, make_zip(package_entries()))
        result = self.orvex("meta", "download", stdin="n\n")
        self.assertIn("The existing offline metadata package will be overwritten. Continue? (y/N):", result.stdout)
        self.assertIn("Download canceled.", result.stdout)
        self.assertEqual(self.standin.requests(), [])
        result = self.orvex("meta", "download", "-y")
        self.assertNotIn("Continue?", result.stdout)
        self.assertIn("Download successful.", result.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.package_dir(), "x.json")))

    def test_clear_removes_cache_files_only(self):
        repo = self.sandbox.home_path(".orvex", "metaRepo")
        kept = ["services_origin_cn.json", "template/cmp/apis_origin_cn.json", "template/cmp/notes.txt",
                "template/cmp/endpoints.json"]
        removed = ["services_cn.json", "template/cmp/apis_cn.json", "template/cmp/ListServers_cn.yaml",
                   "template/cmp/endpoint.json", "template/cmp/endpoints_en.json"]
        for rel in kept + removed:
            self.sandbox.write(os.path.join(repo, rel), "x")
        for args in (["meta", "clear"], ["meta", "--clear"]):
            with self.subTest(args=args):
                result = self.orvex(*args)
                self.assertIn("Cache cleared.", result.stdout)
                for rel in kept:
                    self.assertTrue(os.path.exists(os.path.join(repo, rel)), rel)
                for rel in removed:
                    self.assertFalse(os.path.exists(os.path.join(repo, rel)), rel)

    def test_words_and_options(self):
        result = self.orvex("meta", "--clear", "--x=1")
        self.assertIn("[USE_ERROR]Invalid parameter: --x", result.stdout)
        result = self.orvex("meta", "wipe")
        self.assertIn("[USE_ERROR]", result.stdout)
        self.assertNotIn("Cache cleared.", result.stdout)
        self.assertIn("Cache cleared.", self.orvex("meta", "CLEAR").stdout)


if __name__ == "__main__":
    unittest.main()
