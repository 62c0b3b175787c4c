"""One service API call end to end: the stand-in metadata service publishes
a small cloud (swagger 2 and OpenAPI 3 operations, a multi-version service,
regions with several hosts), the service hosts verify the AK/SK signature,
and each case compares what the program printed with what reached the
hosts."""
import glob
import json
import re
import unittest

from harness import OrvexTestCase, Response, route_project_lookup

import signature_oracle as oracle

EXPLORER = "explorer.ostrelsky.example"
AK, SK = "AKE2EDISPATCH0001", "SKE2EDISPATCHSECRETVALUE0001"
PROJECT = "0123456789abcdef0123456789abcdef"
R1_HOSTS = ["qvm1.r1.example.test", "qvm2.r1.example.test", "qvm3.r1.example.test"]
HOSTS = re.compile(r".*\.example\.test")

SERVICES = {"groups": [
    {"name": "Compute", "products": [
        {"productshort": "QVM", "name": "Virtual Machines", "has_data": True, "api_count": 4},
        {"productshort": "MVS", "name": "Multi-version Service", "has_data": True, "api_count": 1},
        {"productshort": "QKE", "name": "Container Clusters", "has_data": True, "api_count": 1}]},
    {"name": "Management", "products": [
        {"productshort": "IAM", "name": "Identity", "has_data": True, "api_count": 1, "is_global": True}]}]}

VERSIONS = {
    "QVM": {"count": 1, "is_multiple_version": False, "versions": [{"name": "v1"}]},
    "IAM": {"count": 1, "is_multiple_version": False, "versions": [{"name": "v3"}]},
    "MVS": {"count": 2, "is_multiple_version": True, "versions": [{"name": "v1"}, {"name": "v2"}]},
    "QKE": {"count": 1, "is_multiple_version": False, "versions": [{"name": "v3"}]},
}

OPERATIONS = {
    ("QVM", None): ["ListServers", "ListServersDetails", "CreateServer", "ShowServer"],
    ("IAM", None): ["ListUsers"],
    ("MVS", "v1"): ["ListJobs"],
    ("MVS", "v2"): ["ListJobs"],
    ("QKE", None): ["ListClusters"],
}

ENDPOINTS = {
    "QVM": [{"region_id": "r1", "domain_urls": R1_HOSTS, "group_id": "g1"},
            {"region_id": "r2", "domain_urls": ["qvm.r2.example.test"], "group_id": "g2"}],
    "IAM": [{"region_id": "r1", "domain_urls": ["iam.example.test"], "group_id": "g1"}],
    "MVS": [{"region_id": "r1", "domain_urls": ["mvs.r1.example.test"], "group_id": "g1"}],
}


def swagger2(path, method, parameters, description="An operation."):
    return {"paths": {path: {method: {"description": description, "parameters": parameters}}}}


DOCUMENTS = {
    ("QVM", "ListServers"): swagger2("/v1/{project_id}/servers", "get", [
        {"name": "project_id", "in": "path", "required": True, "type": "string"},
        {"name": "limit", "in": "query", "type": "integer", "description": "Page size"},
        {"name": "X-Auth-Token", "in": "header", "type": "string", "required": True}],
        "Lists the servers of the project."),
    ("QVM", "ListServersDetails"): swagger2("/v1/{project_id}/servers/detail", "get", [
        {"name": "project_id", "in": "path", "required": True, "type": "string"}]),
    ("QVM", "ShowServer"): swagger2("/v1/{project_id}/servers/{server_id}", "get", [
        {"name": "project_id", "in": "path", "required": True, "type": "string"},
        {"name": "server_id", "in": "path", "required": True, "type": "string"}]),
    ("QVM", "CreateServer"): {"version": "3.0.1", "paths": {"/v1/{project_id}/servers": {"post": {
        "description": "Creates a server.",
        "parameters": [{"name": "project_id", "in": "path", "required": True, "schema": {"type": "string"}}],
        "requestBody": {"content": {"application/json": {"schema": {
            "type": "object", "required": ["name"], "properties": {
                "name": {"type": "string", "description": "Server name"},
                "flavor": {"type": "string", "enum": ["small", "large"]}}}}}}}}}},
    ("IAM", "ListUsers"): swagger2("/v3/users", "get", [{"name": "name", "in": "query", "type": "string"}]),
    ("MVS", "ListJobs", "v1"): swagger2("/v1/jobs", "get", []),
    ("MVS", "ListJobs", "v2"): swagger2("/v2/jobs", "get", []),
}


def _query(request):
    return dict(request.query)


def _json(body):
    return Response(200, {"Content-Type": "application/json"}, json.dumps(body))


def _versions(request):
    return _json(VERSIONS.get(_query(request).get("productshort"), {"count": 0, "versions": []}))


def _operations(request):
    q = _query(request)
    product, version = q.get("product_short"), q.get("info_version")
    names = OPERATIONS.get((product, version), [])
    infos = [{"name": n, "summary": f"{n} summary", "info_version": version or "v1"} for n in names]
    return _json({"count": len(infos), "api_basic_infos": infos})


def _endpoints(request):
    groups = ENDPOINTS.get(_query(request).get("product_short") or _query(request).get("productshort"), [])
    return _json({"count": len(groups), "groups": groups})


def _details(request):
    q = _query(request)
    key = (q.get("product_short"), q.get("name"))
    doc = DOCUMENTS.get(key + (q["info_version"],)) if "info_version" in q else None
    doc = doc or DOCUMENTS.get(key)
    if doc is None:
        return Response(404, {"Content-Type": "application/json"}, '{"error_code":"APIE.404"}')
    return _json(doc)


def signed_json(body, status=200):
    """A host handler: 401 unless the AK/SK signature verifies, else `body`."""
    def handler(request):
        problems = oracle.check_aksk(request, AK, SK)
        if problems:
            return Response(401, {"Content-Type": "application/json"},
                            json.dumps({"error_code": "APIGW.0301", "error_msg": "; ".join(problems)}))
        return Response(status, {"Content-Type": "application/json"}, json.dumps(body))
    return handler


class CloudCase(OrvexTestCase):
    """The stand-in cloud and a fresh AK/SK profile in region r1."""
    timeout = 60

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.standin.route("GET", "/v4/products", _json(SERVICES), host=EXPLORER)
        cls.standin.route("GET", "/v2/versions", _versions, host=EXPLORER)
        cls.standin.route("GET", "/v3/apis", _operations, host=EXPLORER)
        cls.standin.route("GET", "/v2/groups", _endpoints, host=EXPLORER)
        cls.standin.route("GET", "/v4/apis/detail", _details, host=EXPLORER)
        cls.standin.route("GET", "/v2/errors", _json({"error_list": []}), host=EXPLORER)
        route_project_lookup(cls.standin, PROJECT)

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        result = self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                            f"--cli-access-key={AK}", f"--cli-secret-key={SK}", f"--cli-project-id={PROJECT}")
        self.assertExit(result, 0)
        self.standin.clear()

    def host_requests(self):
        return [r for r in self.standin.requests() if HOSTS.fullmatch(r.host)]

    def assertNothingReachedHosts(self):
        self.assertEqual([(r.host, r.path) for r in self.host_requests()], [])


class ApiCallTest(CloudCase):
    def test_signed_call_and_printed_answer(self):
        self.standin.route("GET", f"/v1/{PROJECT}/servers", signed_json({"servers": [{"id": "s1", "name": "web"}]}),
                           host=R1_HOSTS[0])
        result = self.orvex("qvm", "listservers", "--limit=5")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"servers": [{"id": "s1", "name": "web"}]})
        [req] = self.host_requests()
        self.assertEqual((req.host, req.method, req.path, req.query), (R1_HOSTS[0], "GET", f"/v1/{PROJECT}/servers",
                                                                       [("limit", "5")]))
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])
        self.assertEqual(req.header("Content-Type"), "application/json")

    def test_openapi3_body_and_required_parameter(self):
        self.standin.route("POST", f"/v1/{PROJECT}/servers", signed_json({"id": "s2"}), host=R1_HOSTS[0])
        result = self.orvex("QVM", "CreateServer", "--cli-region=r1", "--name=web", "--flavor=small")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"id": "s2"})
        [req] = self.host_requests()
        self.assertEqual(req.json(), {"name": "web", "flavor": "small"})
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])

        self.standin.clear()
        result = self.orvex("QVM", "CreateServer", "--cli-region=r1", "--flavor=small")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "[USE_ERROR]The following parameters are required: name\n\n"
                                        "Run `orvex QVM CreateServer --help` for details about this API.\n")
        self.assertNothingReachedHosts()

    def test_failover_over_the_host_list(self):
        self.standin.route("GET", f"/v1/{PROJECT}/servers", Response(503, {}, "busy"), host=R1_HOSTS[0])
        self.standin.route("GET", f"/v1/{PROJECT}/servers",
                           Response(404, {"Content-Type": "application/json"}, '{"error_code":"QVM.404"}'),
                           host=R1_HOSTS[1])
        self.standin.route("GET", f"/v1/{PROJECT}/servers", signed_json({"from": "third"}), host=R1_HOSTS[2])
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"from": "third"})
        self.assertEqual([r.host for r in self.host_requests()], R1_HOSTS)
        for req in self.host_requests():
            self.assertEqual(oracle.check_aksk(req, AK, SK), [], req.host)

    def test_last_host_error_stands_with_error_centre_solutions(self):
        body = {"error_code": "QVM.0001", "error_msg": "Server not found."}
        for host in R1_HOSTS:
            self.standin.route("GET", f"/v1/{PROJECT}/servers/s9",
                               Response(404, {"Content-Type": "application/json"}, json.dumps(body)), host=host)
        self.standin.route("GET", "/v2/errors", _json({"error_list": [
            {"product_short_name": "qvm", "error_code": "QVM.0001", "error_message": "Server not found.",
             "error_description": "No such server.", "error_solution": "Check the server ID."},
            {"product_short_name": "BKT", "error_code": "QVM.0001", "error_message": "x",
             "error_description": "x", "error_solution": "Unrelated advice."}]}), host=EXPLORER)
        result = self.orvex("QVM", "ShowServer", "--server_id=s9")
        self.assertExit(result, 0)
        self.assertTrue(result.stdout.startswith(json.dumps(body, indent=2) + "\n"), result)
        self.assertIn("Diagnose the request as follows:\n", result.stdout)
        self.assertIn("Check the server ID.", result.stdout)
        self.assertNotIn("Unrelated advice.", result.stdout)
        [lookup] = self.standin.requests(host=EXPLORER, path="/v2/errors")
        self.assertEqual(lookup.query, [("keyword", "QVM.0001"), ("offset", "0"), ("limit", "10")])
        self.assertEqual(len(self.host_requests()), 3)

    def test_error_centre_link_when_no_solution(self):
        self.standin.route("GET", f"/v1/{PROJECT}/servers",
                           Response(400, {"Content-Type": "application/json"}, '{"error_code":"BadLimit"}'),
                           host=HOSTS)
        self.standin.route("GET", "/v2/errors", Response(500, {}, "down"), host=EXPLORER)
        result = self.orvex("QVM", "ListServers", "--limit=-1")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, '{\n  "error_code": "BadLimit"\n}\n'
                                        "For error details, go to the API Error Center at "
                                        "'https://console.ostrelsky.example/apiexplorer/#/errorcenter"
                                        "?keyword=BadLimit&productshort=QVM'.\n")
        [lookup] = self.standin.requests(host=EXPLORER, path="/v2/errors")
        self.assertEqual(dict(lookup.query)["product"], "QVM")

    def test_server_fault_bodies(self):
        for size, printed in [(2000, True), (2001, False)]:
            with self.subTest(size=size):
                self.standin.clear()
                self.standin.route("GET", f"/v1/{PROJECT}/servers", Response(502, {}, "e" * size), host=HOSTS)
                result = self.orvex("QVM", "ListServers")
                self.assertExit(result, 0)
                if printed:
                    self.assertEqual(result.stdout, "e" * size + "\n")
                else:
                    self.assertEqual(result.stdout, "[OPENAPI_ERROR]Calling failed. Status code: 502. Response body "
                                                    "information is too long. For details, see the log.\n")

    def test_xml_and_non_json_answers(self):
        self.standin.route("GET", f"/v1/{PROJECT}/servers",
                           Response(200, {"Content-Type": "application/xml"}, "<r><id>s1</id></r>"), host=R1_HOSTS[0])
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"r": {"id": "s1"}})

        self.standin.route("GET", f"/v1/{PROJECT}/servers",
                           Response(200, {"Content-Type": "text/plain"}, "plain words"), host=R1_HOSTS[0])
        result = self.orvex("QVM", "ListServers")
        self.assertExit(result, 0)
        self.assertTrue(result.stdout.endswith("plain words\n"), result)
        self.assertNotIn("_ERROR]", result.stdout)

    def test_twenty_megabyte_answer(self):
        items = [{"id": f"s{i}", "pad": "x" * 200} for i in range(95000)]
        body = json.dumps({"servers": items})
        self.assertGreater(len(body), 20 * 1024 * 1024)
        self.standin.route("GET", f"/v1/{PROJECT}/servers",
                           Response(200, {"Content-Type": "application/json"}, body), host=R1_HOSTS[0])
        result = self.orvex("QVM", "ListServers", "--cli-query=length(servers)", timeout=120)
        self.assertExit(result, 0)
        self.assertEqual(result.stdout.strip(), "95000")
        result = self.orvex("QVM", "ListServers", timeout=120)
        self.assertExit(result, 0)
        self.assertEqual(len(result.json()["servers"]), 95000)

    def test_dry_run_sends_nothing(self):
        result = self.orvex("QVM", "ListServers", "--limit=3", "--dryrun")
        self.assertExit(result, 0)
        self.assertIn(f"GET https://{R1_HOSTS[0]}/v1/{PROJECT}/servers?limit=3", result.stdout)
        self.assertNotIn(R1_HOSTS[1], result.stdout)
        self.assertNothingReachedHosts()

    def test_multi_version_operations(self):
        self.standin.route("GET", re.compile(r"/v[12]/jobs"), {"jobs": []}, host="mvs.r1.example.test")
        result = self.orvex("MVS", "ListJobs")
        self.assertExit(result, 0)
        self.assertTrue(result.stdout.startswith(
            "ListJobs is a multi-version API, where the version (v2) is default. To specify another version, "
            "change the API name to 'ListJobs/versionNumber'.\n"), result)
        self.assertEqual([r.path for r in self.host_requests()], ["/v2/jobs"])
        self.standin.clear()
        result = self.orvex("mvs", "listjobs/V1")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"jobs": []})
        self.assertEqual([r.path for r in self.host_requests()], ["/v1/jobs"])
        # The help tip names the operation as typed, without the version matching appended.
        result = self.orvex("MVS", "ListJobs", "--cli-waiter={}")
        self.assertEqual(result.lines[-3:], ["[USE_ERROR]Parameter cli-waiter is missing 'expr'.", "",
                                             "Run `orvex MVS ListJobs --help` for details about this API."], result)


class BadInputTest(CloudCase):
    def test_unknown_service_operation_and_region(self):
        cases = [
            (("NOPE", "ListServers"),
             "[USE_ERROR]Unsupported service: NOPE.\n\nRun `orvex --help` for the Parvex operation guide. "
             "Run `orvex --interactive` for the interactive prompt for building commands.\n"),
            (("QVM", "listserv"),
             "[USE_ERROR]Operation listserv is not supported.\n\nYou may want to select one of the following "
             "operations:\n\n  ListServers\n  ListServersDetails\n\nRun `orvex QVM <operation> --help` for details.\n"),
            (("QVM", "Nothing"),
             "[USE_ERROR]Operation Nothing is not supported.\n\nRun `orvex QVM --help` for details about the "
             "service.\n"),
            (("QVM", "ListServers/v1/x"), "[USE_ERROR]Operation ListServers/v1/x is not supported.\n\n"
                                          "You may want to select one of the following operations:\n\n"
                                          "  ListServers\n  ListServersDetails\n\n"
                                          "Run `orvex QVM <operation> --help` for details.\n"),
            (("QVM", "ListServers", "--cli-region=R1"),
             "[USE_ERROR]The value of cli-region is not supported. Supported regions: \nr1\nr2\n"),
            (("QVM", "ListServers", "--cli-region="), "[USE_ERROR]The parameter cli-region is empty.\n"),
            (("QVM", "--limit=1"),
             "[USE_ERROR]Enter an operation.\n\nRun `orvex QVM --help` for details about the service.\n"),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                result = self.orvex(*args)
                self.assertExit(result, 0)
                self.assertEqual(result.stdout, want)
        self.assertNothingReachedHosts()

    def test_service_missing_from_a_fresh_cache_is_found_after_one_fetch(self):
        self.standin.route("GET", f"/v1/{PROJECT}/servers", {"ok": 1}, host=R1_HOSTS[0])
        self.assertExit(self.orvex("QVM", "ListServers"), 0)
        grown = json.loads(json.dumps(SERVICES))
        grown["groups"][0]["products"].append(
            {"productshort": "NEWSVC", "name": "New", "has_data": True, "api_count": 1})
        self.standin.route("GET", "/v4/products", _json(grown), host=EXPLORER)
        self.standin.clear()
        result = self.orvex("newsvc", "Anything")
        self.assertExit(result, 0)
        self.assertNotIn("Unsupported service", result.stdout)
        self.assertEqual(len(self.standin.requests(host=EXPLORER, path="/v4/products")), 1)
        [cache] = glob.glob(self.sandbox.home_path(".orvex", "metaRepo", "services_*.json"))
        with open(cache) as f:
            self.assertIn("NEWSVC", f.read())

    def test_no_region_anywhere(self):
        other = self.new_sandbox()
        self.assertExit(self.orvex("version", stdin="y\n", sandbox=other), 0)
        result = self.orvex("QVM", "ListServers", sandbox=other)
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "[USE_ERROR]Specify cli-region.\n")

    def test_waiter_option_errors_send_nothing(self):
        cases = [
            ('{"expr":1,"to":"x"}', "[USE_ERROR]Invalid expr in parameter cli-waiter. Must be a string."),
            ('{"expr":"status","to":"x","timeout":"300"}',
             "[USE_ERROR]Invalid timeout in parameter cli-waiter. Must be an integer."),
            ('{"expr":"status","to":"x","interval":11}',
             "[USE_ERROR]Invalid interval in parameter cli-waiter. Min.: 2; max.: 10"),
            ('{"expr":"status","to":"x","c":1,"a":2}', "[USE_ERROR]Parameter cli-waiter cannot contain a,c."),
            ("[1]", None),
            ("", "[USE_ERROR]The parameter cli-waiter is empty."),
        ]
        for value, want in cases:
            with self.subTest(value=value):
                result = self.orvex("QVM", "ShowServer", "--server_id=s1", f"--cli-waiter={value}")
                self.assertExit(result, 0)
                first = result.lines[0]
                if want is None:
                    self.assertTrue(first.startswith("[USE_ERROR]Parameter cli-waiter is an incorrect value."), result)
                else:
                    self.assertEqual(first, want)
                self.assertEqual(result.lines[-1], "Run `orvex QVM ShowServer --help` for details about this API.")
        self.assertNothingReachedHosts()


class WaiterTest(CloudCase):
    def test_polls_until_the_target_then_prints_the_first_answer(self):
        states = iter(["BUILD", "BUILD", "ACTIVE"])

        def server(request):
            return _json({"status": next(states, "ACTIVE")})
        self.standin.route("GET", f"/v1/{PROJECT}/servers/s1", server, host=R1_HOSTS[0])
        waiter = json.dumps({"expr": "status", "to": '"ACTIVE"', "interval": 2, "timeout": 30})
        result = self.orvex("QVM", "ShowServer", "--server_id=s1", f"--cli-waiter={waiter}")
        self.assertExit(result, 0)
        self.assertIn('Result polling ended. status is the expected "ACTIVE".\n', result.stdout)
        self.assertTrue(result.stdout.endswith('{\n  "status": "BUILD"\n}\n'), result)
        self.assertEqual(len(self.host_requests()), 3)
        for req in self.host_requests():
            self.assertEqual(oracle.check_aksk(req, AK, SK), [])

    def test_time_out_stops_cleanly(self):
        self.standin.route("GET", f"/v1/{PROJECT}/servers/s1", _json({"status": "BUILD"}), host=R1_HOSTS[0])
        waiter = json.dumps({"expr": "status", "to": "ACTIVE", "interval": 2, "timeout": 3})
        result = self.orvex("QVM", "ShowServer", "--server_id=s1", f"--cli-waiter={waiter}")
        self.assertExit(result, 0)
        self.assertIn('[OPENAPI_ERROR]Result polling ended. status is "BUILD", not the expected ACTIVE.\n'
                      "The result will be output as is.\n", result.stdout)
        self.assertTrue(result.stdout.endswith('{\n  "status": "BUILD"\n}\n'), result)
        self.assertGreaterEqual(len(self.host_requests()), 2)
        self.assertLessEqual(len(self.host_requests()), 4)


if __name__ == "__main__":
    unittest.main()
