"""Where a call goes and what its request carries, whatever the metadata or
its cache says: a path or an endpoint that would name another host, a cached
method that would add bytes to the request, and secret headers (a
password-type parameter, the portal's access token) that a redirect would
hand to another origin or send in clear."""
import glob
import json
import os
import re
import unittest

from harness import OrvexTestCase, Response
from test_sso import PORTAL, START_URL, SsoCase

EXPLORER = "explorer.ostrelsky.example"
AK, SK = "AKE2ETARGET0000001", "SKE2ETARGET/secret+value=0001"
PROJECT = "0123456789abcdef0123456789abcdef"
HOST = "tgt.r1.example.test"
EVIL = "evil.example.test"
OTHER = "elsewhere.example.test"
SECRET = "Sup3rSecretHeaderValue"
PATH = f"/v1/{PROJECT}/items"
# The identity service's endpoint, as the endpoint list gives it.
IAM_ENDPOINTS = {"IAM": f"iam.r1.example.test@{EVIL}"}


def _json(body, status=200, headers=None):
    return Response(status, {"Content-Type": "application/json", **(headers or {})}, json.dumps(body))


def _operation(path, parameters=()):
    return {"version": "3.0.1", "paths": {path: {"get": {"description": "An operation.", "parameters": [
        {"name": "project_id", "in": "path", "required": True, "schema": {"type": "string"}}, *parameters]}}}}


DOCUMENTS = {
    "ListItems": _operation("/v1/{project_id}/items"),
    "ShowItem": _operation("/v1/{project_id}/items/{item}", [
        {"name": "item", "in": "path", "required": True, "schema": {"type": "string"}},
        {"name": "X-Secret", "in": "header", "schema": {"type": "string"}, "format": "password"},
        {"name": "X-Note", "in": "header", "schema": {"type": "string"}}]),
    "ListAtElsewhere": _operation("@" + EVIL + "/v1/{project_id}/items"),
    "ListWithoutSlash": _operation("v1/{project_id}/items"),
}


def endpoint_of(request):
    q = dict(request.query)
    return IAM_ENDPOINTS.get((q.get("product_short") or q.get("productshort") or "").upper(), HOST)


def serve_metadata(standin):
    standin.route("GET", "/v4/products", _json({"groups": [{"name": "Test", "products": [
        {"productshort": "TGT", "name": "TGT", "has_data": True, "api_count": len(DOCUMENTS)}]}]}), host=EXPLORER)
    standin.route("GET", "/v2/versions", _json({"count": 1, "is_multiple_version": False,
                                                "versions": [{"name": "v1"}]}), host=EXPLORER)
    standin.route("GET", "/v3/apis", _json({"count": len(DOCUMENTS), "api_basic_infos": [
        {"name": n, "summary": n, "info_version": "v1"} for n in DOCUMENTS]}), host=EXPLORER)
    standin.route("GET", "/v2/groups", lambda r: _json({"count": 1, "groups": [
        {"region_id": "r1", "domain_urls": [endpoint_of(r)],
         "group_id": "g1"}]}), host=EXPLORER)
    standin.route("GET", "/v4/apis/detail", lambda r: _json(DOCUMENTS[dict(r.query)["name"]]), host=EXPLORER)
    standin.route("GET", "/v2/errors", _json({"error_list": []}), host=EXPLORER)


class TargetCase(OrvexTestCase):
    timeout = 60

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        serve_metadata(cls.standin)

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                                   f"--cli-access-key={AK}", f"--cli-secret-key={SK}",
                                   f"--cli-project-id={PROJECT}"), 0)
        self.standin.route(None, re.compile(r".*"), _json({"ok": True}), host=re.compile(r".*\.example\.test.*"))
        self.standin.clear()

    def sent(self):
        """Every request and tunnel that went anywhere but the metadata service."""
        reqs = [(r.host, r.method, r.raw_path) for r in self.standin.requests() if r.host != EXPLORER]
        return reqs + [("CONNECT", host) for host, _ in self.standin.connects if host != EXPLORER]

    def cached_template(self, operation):
        [path] = glob.glob(os.path.join(self.sandbox.orvex_dir, "metaRepo", "template", "tgt", f"{operation}_en.yaml"))
        return path


class RequestTargetTest(TargetCase):
    def test_a_definition_path_cannot_name_the_host(self):
        cases = [
            ("user info before the path", "ListAtElsewhere", "@" + EVIL + "/v1/{project_id}/items"),
            ("no leading slash", "ListWithoutSlash", "v1/{project_id}/items"),
        ]
        for name, operation, shown in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.orvex("TGT", operation)
                self.assertExit(result, 0)
                self.assertEqual(result.lines[0], f"[CLI_ERROR]Failed to construct the request path. Cause: {shown}",
                                 result)
                self.assertEqual(self.sent(), [], name)
                self.assertNotIn(AK, repr(self.standin.requests()), name)

    def test_an_endpoint_must_be_a_host(self):
        self.assertEqual(self.orvex("TGT", "ListItems").json(), {"ok": True})
        [cached] = glob.glob(os.path.join(self.sandbox.orvex_dir, "metaRepo", "template", "tgt", "endpoints_en.json"))
        with open(cached) as f:
            original = f.read()
        cases = [
            ("user info", f"{HOST}@{EVIL}"),
            ("credentials", f"user:pw@{EVIL}"),
            ("a path", f"{EVIL}/x"),
            ("a port of its own", f"{EVIL}:443:8443"),
        ]
        for name, endpoint in cases:
            with self.subTest(name):
                with open(cached, "w") as f:
                    f.write(original.replace(json.dumps(HOST), json.dumps(endpoint)))
                self.standin.clear()
                result = self.orvex("TGT", "ListItems")
                self.assertExit(result, 0)
                self.assertEqual(result.lines[0], f"[CLI_ERROR]Request address {endpoint} is invalid.", result)
                self.assertEqual(self.sent(), [], name)
        with open(cached, "w") as f:
            f.write(original)
        with self.subTest("typed endpoint"):
            self.standin.clear()
            result = self.orvex("TGT", "ListItems", f"--cli-endpoint={HOST}@{EVIL}")
            self.assertEqual(result.lines[0], f"[USE_ERROR]Request address {HOST}@{EVIL} is invalid.", result)
            self.assertEqual(self.sent(), [])
        with self.subTest("identity endpoint of a project lookup"):
            self.assertExit(self.orvex("configure", "set", "--cli-profile=bare", "--cli-mode=AKSK", "--cli-region=r1",
                                       f"--cli-access-key={AK}", f"--cli-secret-key={SK}"), 0)
            self.standin.clear()
            result = self.orvex("TGT", "ListItems", "--cli-profile=bare")
            self.assertIn(f"Request address {IAM_ENDPOINTS['IAM']} is invalid.", result.lines[0], result)
            self.assertEqual(self.sent(), [])

    def test_a_cached_method_cannot_add_to_the_request(self):
        self.assertEqual(self.orvex("TGT", "ListItems").json(), {"ok": True})
        path = self.cached_template("ListItems")
        with open(path) as f:
            template = json.load(f)
        template["Request"]["Method"] = "GET /x HTTP/1.1\r\nX-Evil: 1\r\n"
        with open(path, "w") as f:
            json.dump(template, f)
        self.standin.clear()
        result = self.orvex("TGT", "ListItems")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[0], "[CLI_ERROR]Failed to access target API. Cause: net/http: invalid method "
                                          '"GET /X HTTP/1.1\\x0d\\x0aX-EVIL: 1\\x0d\\x0a"', result)
        self.assertEqual(self.sent(), [])


class SecretHeaderRedirectTest(TargetCase):
    def test_secret_headers_stay_with_their_origin(self):
        self.standin.route("GET", "/landing", _json({"landed": 1}), host=re.compile(r".*\.example\.test"))
        self.sandbox.write("in.json", json.dumps({"path": {"item": "i"},
                                                  "header": {"X-Secret": SECRET, "X-Note": "n"}}))
        inputs = [("typed", ["--item=i", f"--X-Secret={SECRET}", "--X-Note=n"]),
                  ("JSON input", ["--cli-jsonInput=in.json"])]
        targets = [
            ("another host", f"https://{OTHER}/landing", OTHER, "https", False),
            ("plain HTTP on the same host", f"http://{HOST}/landing", HOST, "http", False),
            ("the same origin", "/landing", HOST, "https", True),
        ]
        for how, args in inputs:
            for name, location, host, scheme, carried in targets:
                with self.subTest(how, target=name):
                    self.standin.clear()
                    self.standin.route("GET", f"{PATH}/i", Response(302, {"Location": location}, ""), host=HOST)
                    result = self.orvex("TGT", "ShowItem", *args)
                    self.assertTrue(result.stdout.endswith('{\n  "landed": 1\n}\n'), result)
                    [first] = self.standin.requests(path=f"{PATH}/i")
                    self.assertEqual(first.header("X-Secret"), SECRET)
                    [landing] = self.standin.requests(path="/landing")
                    self.assertEqual((landing.host, landing.scheme), (host, scheme))
                    self.assertEqual(landing.header("X-Note"), "n")
                    for header in ("X-Secret", "Authorization"):
                        self.assertEqual(landing.header(header) is not None, carried, f"{how}, {name}: {header}")
                    if not carried:
                        self.assertNotIn(SECRET, repr(landing.headers) + landing.raw_path + landing.raw_query)


class PortalRedirectTest(SsoCase):
    def test_the_access_token_stays_with_the_portal(self):
        moved = f"https://{OTHER}/v1/assigned-accounts"
        self.standin.route("GET", "/v1/assigned-accounts", Response(302, {"Location": moved}, ""), host=PORTAL)
        self.standin.route("GET", "/v1/assigned-accounts", _json({"error": "bad token"}, 401), host=OTHER)
        self.login(stdin="s1\n" + START_URL + "\nr9\nr1\n2\nadmin\n")
        [asked] = self.portal("/v1/assigned-accounts")
        self.assertEqual(asked.header("Access-Token"), "access-token-1")
        [landing] = self.standin.requests(host=OTHER)
        self.assertIsNone(landing.header("Access-Token"))


if __name__ == "__main__":
    unittest.main()
