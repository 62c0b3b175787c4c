"""The metadata cache behind a service call: a cold run asks the metadata
service, a warm run asks nothing; fallbacks to the origin repository, the
retry after 429, damaged cache files and concurrent runs."""
import glob
import json
import os
import threading
import time
import unittest

from harness import OrvexTestCase, Response
from test_meta import DEPOT, EXPLORER, PACKAGE_PATH, digest, make_zip, package_entries, serve_verified

SERVICES = {"groups": [{"name": "Compute", "products": [
    {"productshort": "CMP", "name": "Elastic Compute", "has_data": True, "api_count": 1}]}]}
VERSIONS = {"count": 1, "is_multiple_version": False, "versions": [{"name": "v2"}]}
OPERATIONS = {"count": 1, "api_basic_infos": [{"name": "ListServers", "summary": "list", "info_version": "v2"}]}
GROUPS = {"count": 1, "groups": [{"region_id": "r1", "domain_urls": ["cmp.r1.example.test"], "group_id": "g1"}]}
DOCUMENT = {"paths": {"/v2/servers": {"get": {"description": "lists servers", "parameters": [
    {"name": "limit", "in": "query", "type": "integer", "maximum": 100}]}}}}
ORIGIN = "/openapi-metadata/latest/metaOrigin/"


def metadata_paths(standin):
    return [r.path for r in standin.requests() if r.host in (EXPLORER, DEPOT)]


class MetaCacheTest(OrvexTestCase):
    timeout = 60

    def setUp(self):
        super().setUp()
        self.configure_aksk_profile()
        self.standin.clear()

    def serve_explorer(self, status=200):
        for path, body in [("/v4/products", SERVICES), ("/v2/versions", VERSIONS), ("/v3/apis", OPERATIONS),
                           ("/v2/groups", GROUPS), ("/v4/apis/detail", DOCUMENT)]:
            answer = Response(status, {"Content-Type": "application/json"}, body if status == 200 else "down")
            self.standin.route("GET", path, answer, host=EXPLORER)

    def call(self, *extra):
        return self.orvex("CMP", "ListServers", "--cli-region=r1", "--limit=5", "--dryrun", *extra)

    def assertCalled(self, result):
        self.assertExit(result, 0)
        self.assertIn("cmp.r1.example.test", result.stdout, result)
        self.assertIn("limit=5", result.stdout, result)
        self.assertNotIn("_ERROR]", result.stdout, result)

    def cache_files(self):
        repo = self.sandbox.home_path(".orvex", "metaRepo")
        return glob.glob(os.path.join(repo, "*.json")) + glob.glob(os.path.join(repo, "template", "*", "*"))

    def test_warm_cache_sends_no_metadata_request(self):
        self.serve_explorer()
        self.assertCalled(self.call())
        cold = metadata_paths(self.standin)
        for path in ["/v4/products", "/v2/versions", "/v3/apis", "/v2/groups", "/v4/apis/detail"]:
            self.assertIn(path, cold)
        versions = [r for r in self.standin.requests(path="/v2/versions")][0]
        self.assertEqual(dict(versions.query)["productshort"], "CMP")
        self.assertEqual(versions.header("X-language"), "en-us")  # LANG=C.UTF-8: English
        self.standin.clear()
        self.assertCalled(self.call())
        self.assertEqual(metadata_paths(self.standin), [])
        for path in self.cache_files():
            with open(path) as f:
                json.load(f)
            self.assertEqual(os.stat(path).st_mode & 0o777, 0o600, path)

    def test_origin_repository_when_the_service_fails(self):
        self.serve_explorer(status=500)
        files = {"services_origin_en.json": SERVICES,
                 "template/cmp/versions_origin_en.json": {"is_multiple_version": False, "versions": [{"name": "v2"}]},
                 "template/cmp/apis_origin_en.json": {"api_basic_infos": OPERATIONS["api_basic_infos"]},
                 "template/cmp/endpoints_origin_en.json": {"groups": GROUPS["groups"]},
                 "template/cmp/ListServers_origin_en.yaml": DOCUMENT}
        for rel, body in files.items():
            data = json.dumps(body).encode()
            self.standin.route("GET", ORIGIN + rel, Response(200, {}, data), host=DEPOT)
            self.standin.route("GET", ORIGIN + rel + ".sha256", Response(200, {}, digest(data)), host=DEPOT)
        self.assertCalled(self.call())
        self.assertIn(ORIGIN + "template/cmp/ListServers_origin_en.yaml", metadata_paths(self.standin))

    def test_failing_sources_give_a_tagged_error(self):
        self.serve_explorer(status=500)
        result = self.call()
        self.assertExit(result, 0)
        self.assertIn("[APIE_ERROR]Failed to obtain service list. Cause: API response body: down", result.stdout)
        self.assertEqual(self.cache_files(), [])

    def test_damaged_cache_files_are_fetched_again(self):
        self.serve_explorer()
        self.assertCalled(self.call())
        for path in self.cache_files():
            with open(path, "r+b") as f:
                f.truncate(os.path.getsize(path) // 2)
        self.standin.clear()
        self.assertCalled(self.call())
        self.assertIn("/v4/apis/detail", metadata_paths(self.standin))
        self.standin.clear()
        self.assertCalled(self.call())
        self.assertEqual(metadata_paths(self.standin), [])

    def test_concurrent_cold_runs_leave_whole_files(self):
        self.serve_explorer()
        results = [None] * 4

        def run(i):
            results[i] = self.call()

        threads = [threading.Thread(target=run, args=(i,)) for i in range(len(results))]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        for result in results:
            self.assertCalled(result)
        for path in self.cache_files():
            with open(path) as f:
                json.load(f)

    def test_too_many_requests_is_retried_once(self):
        self.serve_explorer()
        route = self.standin.route("GET", "/v4/products", host=EXPLORER, responses=[
            Response(429, {}, "slow down"), Response(200, {"Content-Type": "application/json"}, SERVICES)])
        start = time.monotonic()
        self.assertCalled(self.call())
        self.assertGreaterEqual(time.monotonic() - start, 5)
        self.assertEqual(len(route.hits), 2)

    def test_offline_mode_reads_the_package(self):
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-offline=true"), 0)
        self.serve_explorer(status=500)
        serve_verified(self.standin, PACKAGE_PATH, make_zip(package_entries(lang="en", document=DOCUMENT)))
        result = self.call()
        self.assertCalled(result)
        self.assertIn("The latest offline metadata package will be downloaded.", result.stdout)
        self.assertEqual(metadata_paths(self.standin), [PACKAGE_PATH, PACKAGE_PATH + ".sha256"])
        self.standin.clear()
        self.assertCalled(self.call())
        self.assertEqual(metadata_paths(self.standin), [])

    def test_large_definition_with_a_broken_reference(self):
        self.serve_explorer()
        definitions = {f"D{i}": {"type": "object", "properties": {
            f"p{j}": {"type": "string", "description": "x" * 200} for j in range(20)}} for i in range(1200)}
        document = {"paths": {"/v2/servers": {"get": {"parameters": [{"$ref": "#/parameters/Gone"}]}}},
                    "definitions": definitions}
        body = json.dumps(document)
        self.assertGreater(len(body), 5 * 1024 * 1024)
        self.standin.route("GET", "/v4/apis/detail", Response(200, {"Content-Type": "application/json"}, body),
                           host=EXPLORER)
        result = self.call()
        self.assertExit(result, 0)
        self.assertIn("[OPENAPI_ERROR]Failed to obtain API details. Cause: Parameter of response body is missing "
                      "$ref information.", result.stdout)
        self.assertEqual(glob.glob(self.sandbox.home_path(".orvex", "metaRepo", "template", "cmp", "*.yaml")), [])


if __name__ == "__main__":
    unittest.main()
