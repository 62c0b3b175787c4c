"""The API metadata behind a service call and the package commands under
stress: bad answers of the metadata service, damaged and expired cache files,
what a warm call reads, a full disk while a package is unpacked, and texts of
the code-sample service that must come back unchanged."""
import json
import os
import shutil
import sys
import time
import unittest

from harness import OrvexTestCase, Response, orvex_binary, run_program
from test_meta import DEPOT, EXPLORER, PACKAGE_PATH, digest, make_zip, package_entries, serve_verified
from test_meta_cache import DOCUMENT, GROUPS, OPERATIONS, SERVICES, VERSIONS, metadata_paths
from test_template import SAMPLES
from test_update import PACKAGE as UPDATE_PACKAGE, VERSION as UPDATE_VERSION

LIST_PATHS = {"/v4/products": SERVICES, "/v2/versions": VERSIONS, "/v3/apis": OPERATIONS,
              "/v2/groups": GROUPS, "/v4/apis/detail": DOCUMENT}

# The cache files of one call of CMP ListServers in English.
CALL_FILES = {"services_en.json", "template/cmp/apis_en.json", "template/cmp/endpoints_en.json",
              "template/cmp/ListServers_en.yaml"}

# Runs a program with writes limited to N bytes per file (a full disk for
# every file that grows past it); SIGXFSZ is ignored so writes fail instead.
LIMITED = ("import os, resource, signal, sys\n"
           "signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
           "n = int(sys.argv[1])\n"
           "resource.setrlimit(resource.RLIMIT_FSIZE, (n, n))\n"
           "os.execv(sys.argv[2], sys.argv[2:])\n")


def run_limited(case, limit, program, *args, env=None):
    """Runs `program` in the case's sandbox with every file write limited to
    `limit` bytes."""
    return run_program([sys.executable, "-c", LIMITED, str(limit), program, *args], sandbox=case.sandbox,
                       standin=case.standin, env=env, timeout=case.timeout)


class MetadataCallTest(OrvexTestCase):
    """A service call's metadata: lists, definition and their cache files."""
    timeout = 60

    def setUp(self):
        super().setUp()
        self.configure_aksk_profile()
        self.repo = self.sandbox.home_path(".orvex", "metaRepo")
        self.serve_explorer()
        self.standin.clear()

    def serve_explorer(self):
        for path, body in LIST_PATHS.items():
            self.standin.route("GET", path, Response(200, {"Content-Type": "application/json"}, body), host=EXPLORER)

    def call(self):
        return self.orvex("CMP", "ListServers", "--cli-region=r1", "--limit=5", "--dryrun")

    def assertCalled(self, result):
        self.assertExit(result, 0)
        self.assertIn("cmp.r1.example.test", result.stdout, result)
        self.assertIn("limit=5", result.stdout, result)
        self.assertNotIn("_ERROR]", result.stdout, result)

    def cache_files(self):
        found = set()
        for root, _, files in os.walk(self.repo):
            for name in files:
                found.add(os.path.relpath(os.path.join(root, name), self.repo))
        return found

    def assertWholeCache(self):
        for rel in self.cache_files():
            with open(os.path.join(self.repo, rel)) as f:
                json.load(f)

    def test_repeat_after_429_is_the_same_request(self):
        route = self.standin.route("GET", "/v4/products", host=EXPLORER, responses=[
            Response(429, {}, "slow down"), Response(200, {"Content-Type": "application/json"}, SERVICES)])
        self.assertCalled(self.call())
        self.assertEqual(len(route.hits), 2)
        first, again = route.hits
        self.assertEqual(again.raw_query, first.raw_query)
        for request in route.hits:
            names = [name.lower() for name, _ in request.headers]
            for header in ("user-agent", "x-language"):
                self.assertEqual(names.count(header), 1, (header, request.headers))

    def test_bad_answers_of_the_metadata_service(self):
        answers = [
            ("status 500", Response(500, {"Content-Type": "application/json"}, '{"error_code":"APIE.500"}'),
             'Cause: API response body: {"error_code":"APIE.500"}'),
            ("empty body", Response(200, {"Content-Type": "application/json"}, b""),
             "Cause: The response body is empty."),
            ("HTML instead of JSON", Response(200, {"Content-Type": "text/html"}, "<html><body>busy</body></html>"),
             "Cause: parse error at line 1, column 1"),
            ("cut-off JSON", Response(200, {"Content-Type": "application/json"}, '{"groups": ['),
             "Cause: parse error at line 1, column 13"),
        ]
        # The list that fails, its message, and the cache files an earlier
        # step of the call has written by then.
        steps = [
            ("/v4/products", "[APIE_ERROR]Failed to obtain service list. ", set()),
            ("/v2/versions", "[APIE_ERROR]Failed to obtain version list. ", {"services_en.json"}),
            ("/v3/apis", "[APIE_ERROR]Failed to obtain API list. ", {"services_en.json"}),
            ("/v2/groups", "[APIE_ERROR]Failed to obtain endpoint list. ",
             {"services_en.json", "template/cmp/apis_en.json"}),
            ("/v4/apis/detail", "[APIE_ERROR]Failed to obtain API details. ",
             {"services_en.json", "template/cmp/apis_en.json", "template/cmp/endpoints_en.json"}),
        ]
        for path, message, written in steps:
            for name, answer, cause in answers:
                with self.subTest(path=path, answer=name):
                    shutil.rmtree(self.repo, ignore_errors=True)
                    self.serve_explorer()
                    self.standin.route("GET", path, answer, host=EXPLORER)
                    result = self.call()
                    self.assertExit(result, 0)
                    self.assertIn(message + cause, result.stdout, result)
                    self.assertEqual(self.cache_files(), written)
                    self.assertWholeCache()

    def test_warm_call_reads_only_its_cache_files(self):
        if not shutil.which("strace"):
            self.skipTest("strace is not installed")
        self.assertCalled(self.call())
        # Files of other services and operations that a warm call must leave alone.
        decoys = ["template/vpc/apis_en.json", "template/vpc/endpoints_en.json", "template/cmp/DeleteServer_en.yaml",
                  "template/cmp/ListServers_cn.yaml", "services_cn.json"]
        decoys += [f"template/svc{i}/apis_en.json" for i in range(50)]
        for rel in decoys:
            self.sandbox.write(os.path.join(self.repo, rel), "{}")
        self.standin.clear()
        log = os.path.join(self.sandbox.work, "strace.log")
        result = run_program(["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", log, orvex_binary(),
                              "CMP", "ListServers", "--cli-region=r1", "--limit=5", "--dryrun"],
                             sandbox=self.sandbox, standin=self.standin, timeout=self.timeout)
        self.assertCalled(result)
        self.assertEqual(metadata_paths(self.standin), [])
        opened = set()
        with open(log) as f:
            for line in f:
                if self.repo + "/" in line and '"' in line and "= -1" not in line:
                    opened.add(os.path.relpath(line.split('"')[1], self.repo))
        # The identity service's endpoint list may be read for the project id.
        self.assertLessEqual(opened - {"template/iam/endpoints_en.json"}, CALL_FILES, opened)
        self.assertEqual(opened & set(decoys), set())
        self.assertFalse([p for p in opened if "." not in os.path.basename(p)], opened)  # no folder listed

    def test_damaged_cache_files_are_fetched_again(self):
        self.assertCalled(self.call())
        damages = [
            ("empty", b""),
            ("garbage", b"\x00\xff garbage \x00"),
            ("wrong types", json.dumps({"updateTime": "soon", "items": 5, "apiList": [1], "groupInfo": {"x": 1},
                                        "Params": "x", "Request": [], "CLIVersion": 7}).encode()),
            ("list of strings", json.dumps(["a", "b"]).encode()),
            ("larger than 5 MiB", b" " * (5 * 1024 * 1024 + 1)),
        ]
        # The file and the metadata request that must fetch it again.
        files = [("services_en.json", "/v4/products"), ("template/cmp/apis_en.json", "/v3/apis"),
                 ("template/cmp/endpoints_en.json", "/v2/groups"),
                 ("template/cmp/ListServers_en.yaml", "/v4/apis/detail")]
        for rel, path in files:
            for name, data in damages:
                with self.subTest(file=rel, damage=name):
                    with open(os.path.join(self.repo, rel), "wb") as f:
                        f.write(data)
                    self.standin.clear()
                    self.assertCalled(self.call())
                    self.assertIn(path, metadata_paths(self.standin))
                    self.assertWholeCache()
                    self.standin.clear()
                    self.assertCalled(self.call())
                    self.assertEqual(metadata_paths(self.standin), [])

    def test_full_disk_while_writing_the_cache(self):
        # Room for the small lists, not for the API definition: the call
        # still works and leaves no partial or temporary file.
        definition = json.loads(json.dumps(DOCUMENT))
        definition["paths"]["/v2/servers"]["get"]["description"] = "x" * 4096
        self.standin.route("GET", "/v4/apis/detail", definition, host=EXPLORER)
        result = run_limited(self, 2048, orvex_binary(), "CMP", "ListServers", "--cli-region=r1", "--limit=5",
                             "--dryrun")
        self.assertCalled(result)
        self.assertEqual(self.cache_files() - {"template/iam/endpoints_en.json"},
                         CALL_FILES - {"template/cmp/ListServers_en.yaml"})
        self.assertWholeCache()

    def test_expired_cache_stands_in_when_every_source_fails(self):
        self.assertCalled(self.call())
        two_days_ago = int(time.time()) - 2 * 86400
        for rel in ("services_en.json", "template/cmp/apis_en.json", "template/cmp/endpoints_en.json"):
            path = os.path.join(self.repo, rel)
            with open(path) as f:
                record = json.load(f)
            record["updateTime"] = two_days_ago
            with open(path, "w") as f:
                json.dump(record, f)
        for path in LIST_PATHS:
            self.standin.route("GET", path, Response(503, {}, "down"), host=EXPLORER)
        self.standin.route("GET", None, Response(404, {}, "NoSuchKey"), host=DEPOT)
        result = self.call()
        self.assertCalled(result)
        for tip in ("Failed to obtain service list from remote server. The expired local cached data will be used.",
                    "Failed to obtain API list from remote server. The expired local cached data will be used.",
                    "Failed to obtain endpoint list from remote server. The expired local cached data will be used."):
            self.assertIn(tip, result.stdout + result.stderr)
        # Metadata service first, then the origin repository, for each list.
        asked = metadata_paths(self.standin)
        self.assertLess(asked.index("/v4/products"), asked.index("/openapi-metadata/latest/metaOrigin/services_origin_en.json"))
        for rel in ("services_en.json", "template/cmp/apis_en.json", "template/cmp/endpoints_en.json"):
            with open(os.path.join(self.repo, rel)) as f:
                self.assertGreater(json.load(f)["updateTime"], time.time() - 600, rel)
        self.standin.clear()
        self.assertCalled(self.call())
        self.assertEqual(metadata_paths(self.standin), [])


class PackageStressTest(OrvexTestCase):
    """The offline package and the update package on a disk that fills up,
    with entries aimed outside their folder and with bad companions."""
    timeout = 60

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.tmp = self.sandbox.work_path("tmp")
        os.makedirs(self.tmp)
        self.package_dir = self.sandbox.home_path(".orvex", "metaOrigin")
        self.sandbox.write(os.path.join(self.package_dir, "services_origin_cn.json"), "previous")
        self.standin.clear()

    def limited(self, limit, program, *args):
        return run_limited(self, limit, program, *args, env={"TMPDIR": self.tmp})

    def assertPreviousPackage(self):
        self.assertEqual(self.sandbox.read(os.path.join(self.package_dir, "services_origin_cn.json")), b"previous")
        self.assertEqual(sorted(os.listdir(self.package_dir)), ["services_origin_cn.json"])
        self.assertFalse(os.path.exists(self.package_dir + "_bak"))
        self.assertEqual(os.listdir(self.tmp), [])

    def test_full_disk_while_unpacking_the_offline_package(self):
        entries = package_entries() + [("metaOrigin/template/cmp/big_origin_cn.yaml", b"\0" * (4 * 1024 * 1024))]
        data = make_zip(entries)
        self.assertLess(len(data), 256 * 1024)
        serve_verified(self.standin, PACKAGE_PATH, data)
        result = self.limited(1024 * 1024, orvex_binary(), "meta", "download", "-y")
        self.assertExit(result, 0)
        self.assertIn("[CLI_ERROR]Failed to download offline metadata package. Cause: Failed to write file ", result.stdout,
                      result)
        self.assertPreviousPackage()

    def test_refused_packages_leave_nothing(self):
        config = self.sandbox.home_path(".orvex", "config.json")
        before = self.sandbox.read(config) if os.path.exists(config) else None
        good = make_zip(package_entries())
        cases = [
            ("digest in upper case", good, digest(good).upper(),
             "[CLI_ERROR]Offline metadata package failed integrity check."),
            ("digest followed by a line end", good, digest(good) + "\n",
             "[CLI_ERROR]Offline metadata package failed integrity check."),
            ("companion missing", good, Response(404, {}, "NoSuchKey"),
             "[OPENAPI_ERROR]Offline metadata package failed integrity check. Cause: API response body: NoSuchKey"),
            ("entry beside the package folder", make_zip(package_entries() + [("config.json", b"{}")]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Invalid decompression file path."),
            ("sibling folder with the same prefix", make_zip([("../.orvex2/x", b"x")]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Invalid decompression file path."),
            ("entry just over 5 MiB", make_zip([("metaOrigin/a.json", b"\0" * (5 * 1024 * 1024 + 1))]), None,
             "[CLI_ERROR]Failed to download offline metadata package. Cause: Compressed package is too large."),
        ]
        for name, data, companion, printed in cases:
            with self.subTest(name):
                self.standin.clear()
                if isinstance(companion, Response):
                    self.standin.route("GET", PACKAGE_PATH, Response(200, {}, data), host=DEPOT)
                    self.standin.route("GET", PACKAGE_PATH + ".sha256", companion, host=DEPOT)
                else:
                    serve_verified(self.standin, PACKAGE_PATH, data, companion)
                result = self.orvex("meta", "download", "-y", env={"TMPDIR": self.tmp})
                self.assertExit(result, 0)
                self.assertIn(printed, result.stdout, result)
                self.assertPreviousPackage()
                self.assertEqual(self.sandbox.read(config) if os.path.exists(config) else None, before)
                self.assertFalse(os.path.exists(self.sandbox.home_path(".orvex2")))

    def test_declared_size_bounds_what_is_written(self):
        # A bomb that declares 16 bytes and inflates to 64 MiB: only the
        # declared bytes reach the disk.
        data = bytearray(make_zip(package_entries() + [("metaOrigin/bomb.json", b"\0" * (64 * 1024 * 1024))]))
        name = b"metaOrigin/bomb.json"
        for signature, size_at, name_at in ((b"PK\x03\x04", 22, 30), (b"PK\x01\x02", 24, 46)):
            at = data.find(signature)
            while at >= 0 and data[at + name_at:at + name_at + len(name)] != name:
                at = data.find(signature, at + 1)
            self.assertGreaterEqual(at, 0)
            data[at + size_at:at + size_at + 4] = (16).to_bytes(4, "little")
        serve_verified(self.standin, PACKAGE_PATH, bytes(data))
        result = self.orvex("meta", "download", "-y", env={"TMPDIR": self.tmp})
        self.assertExit(result, 0)
        self.assertIn("Download successful.", result.stdout, result)
        self.assertEqual(os.path.getsize(os.path.join(self.package_dir, "bomb.json")), 16)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_full_disk_while_writing_the_new_program(self):
        bindir = self.sandbox.work_path("bin")
        os.makedirs(bindir)
        program = os.path.join(bindir, "orvex")
        shutil.copy2(orvex_binary(), program)
        with open(program, "rb") as f:
            original = f.read()
        package = make_zip([("orvex", b"\0" * (3 * 1024 * 1024)), ("readme.md", b"# notes")])
        self.standin.route("GET", UPDATE_VERSION, Response(200, {}, "9.0.0"), host=DEPOT)
        self.standin.route("GET", UPDATE_PACKAGE, Response(200, {}, package), host=DEPOT)
        self.standin.route("GET", UPDATE_PACKAGE + ".sha256", Response(200, {}, digest(package)), host=DEPOT)
        result = self.limited(1024 * 1024, program, "update", "-y")
        self.assertExit(result, 0)
        self.assertIn("[CLI_ERROR]Upgrade failed. Cause: Failed to write file ", result.stdout, result)
        self.assertIn("Download the latest version from", result.stdout)
        with open(program, "rb") as f:
            self.assertEqual(f.read(), original)
        self.assertEqual(sorted(os.listdir(bindir)), ["orvex"])  # no .new, no .old
        self.assertEqual(os.listdir(self.tmp), [])
        self.assertExit(run_program([program, "version"], sandbox=self.sandbox, standin=self.standin), 0)


class TemplateTextTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)

    def test_titles_and_descriptions_come_back_unchanged(self):
        texts = ["C:\\samples\\demo", "two \\\\ backslashes", "tab\\t and \\n", 'a "quoted" word', "<b>&amp;", "\\"]
        items = [{"codesamples_id": f"t{i}", "codesamples_title": text, "codesamples_description": text}
                 for i, text in enumerate(texts)]
        self.standin.route("GET", "/v1/code-samples", {"response_body": {"go": items}}, host=SAMPLES)
        result = self.orvex("template", "list")
        self.assertExit(result, 0)
        listed = result.json()
        self.assertEqual(listed["count"], len(texts))
        self.assertEqual([t["title"] for t in listed["templates"]], texts)
        self.assertEqual([t["description"] for t in listed["templates"]], texts)
        table = self.orvex("template", "list", "--cli-output-rows=templates", "--cli-output-num=false")
        self.assertExit(table, 0)
        self.assertIn("C:\\samples\\demo", table.stdout)
        self.assertNotIn("_ERROR]", table.stdout, table)


if __name__ == "__main__":
    unittest.main()
