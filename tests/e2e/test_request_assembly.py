"""Request assembly end to end: what the typed words and a JSON input file
turn into on the wire (path, query, headers, JSON, XML and multipart
bodies), what a dry run shows, and the input that is refused before anything
is sent."""
import email.parser
import email.policy
import json
import os
import re

from harness import OrvexTestCase, Response, route_project_lookup

import signature_oracle as oracle

EXPLORER = "explorer.ostrelsky.example"
AK, SK = "AKE2EREQUEST00001", "SKE2EREQUESTSECRETVALUE00001"
PROJECT = "0123456789abcdef0123456789abcdef"
HOST = "asm.r1.example.test"
HOSTS = re.compile(r".*\.example\.test")
SECRET = "Sup3rSecretPassw0rd"


def swagger2(path, method, parameters, consumes=None):
    op = {"description": "An operation.", "parameters": parameters}
    if consumes:
        op["consumes"] = consumes
    return {"paths": {path: {method: op}}}


PROJECT_PARAM = {"name": "project_id", "in": "path", "required": True, "type": "string"}

DOCUMENTS = {
    "ShowThing": swagger2("/v1/{project_id}/things/{name}", "get", [
        PROJECT_PARAM,
        {"name": "name", "in": "path", "required": True, "type": "string"},
        {"name": "tag", "in": "query", "type": "string"},
        {"name": "X-Note", "in": "header", "type": "string"}]),
    "ListTags": swagger2("/v1/{project_id}/tags", "get", [
        PROJECT_PARAM,
        {"name": "ids", "in": "query", "type": "array", "collectionFormat": "multi", "items": {"type": "string"}},
        {"name": "names", "in": "query", "type": "array", "collectionFormat": "csv", "items": {"type": "string"}},
        {"name": "limit", "in": "query", "type": "integer", "minimum": 1, "maximum": 100}]),
    "CreateUser": swagger2("/v1/{project_id}/users", "post", [
        PROJECT_PARAM,
        {"name": "body", "in": "body", "required": True, "schema": {
            "type": "object", "required": ["name"], "properties": {
                "name": {"type": "string", "maxLength": 8},
                "adminPass": {"type": "string", "format": "password"},
                "quota": {"type": "integer"},
                "tags": {"type": "array", "items": {"type": "string"}}}}}]),
    "UploadFile": swagger2("/v1/{project_id}/files", "post", [
        PROJECT_PARAM,
        {"name": "file", "in": "formData", "type": "file", "required": True},
        {"name": "note", "in": "formData", "type": "string"}], consumes=["multipart/form-data"]),
    "PutConfig": {"version": "3.0.1", "paths": {"/v1/{project_id}/config": {"put": {
        "description": "Replaces the configuration.",
        "parameters": [{"name": "project_id", "in": "path", "required": True, "schema": {"type": "string"}}],
        "requestBody": {"content": {"application/xml": {"schema": {
            "type": "object", "properties": {
                "count": {"type": "integer"},
                "items": {"type": "array", "items": {"type": "object", "properties": {
                    "name": {"type": "string"}}}}}}}}}}}}},
}


def _json(body):
    return Response(200, {"Content-Type": "application/json"}, json.dumps(body))


def _details(request):
    doc = DOCUMENTS.get(dict(request.query).get("name"))
    if doc is None:
        return Response(404, {"Content-Type": "application/json"}, '{"error_code":"APIE.404"}')
    return _json(doc)


def signed_ok(request):
    problems = oracle.check_aksk(request, AK, SK)
    if problems:
        return Response(401, {"Content-Type": "application/json"}, json.dumps({"error_msg": "; ".join(problems)}))
    return _json({"ok": True})


class AssemblyCase(OrvexTestCase):
    timeout = 60

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.standin.route("GET", "/v4/products", _json({"groups": [{"name": "Test", "products": [
            {"productshort": "ASM", "name": "Assembly", "has_data": True, "api_count": len(DOCUMENTS)}]}]}),
            host=EXPLORER)
        cls.standin.route("GET", "/v2/versions", _json(
            {"count": 1, "is_multiple_version": False, "versions": [{"name": "v1"}]}), host=EXPLORER)
        cls.standin.route("GET", "/v3/apis", _json({"count": len(DOCUMENTS), "api_basic_infos": [
            {"name": n, "summary": n, "info_version": "v1"} for n in DOCUMENTS]}), host=EXPLORER)
        cls.standin.route("GET", "/v2/groups", _json({"count": 1, "groups": [
            {"region_id": "r1", "domain_urls": [HOST], "group_id": "g1"}]}), host=EXPLORER)
        cls.standin.route("GET", "/v4/apis/detail", _details, host=EXPLORER)
        cls.standin.route("GET", "/v2/errors", _json({"error_list": []}), host=EXPLORER)
        route_project_lookup(cls.standin, PROJECT)

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                                   f"--cli-access-key={AK}", f"--cli-secret-key={SK}",
                                   f"--cli-project-id={PROJECT}"), 0)
        self.standin.route(None, re.compile(r"/v1/.*"), signed_ok, host=HOST)
        self.standin.clear()

    def host_requests(self):
        # The identity lookup of the project id may share the service's host.
        return [r for r in self.standin.requests() if HOSTS.fullmatch(r.host) and r.path != "/v3/projects"]

    def assertNothingSent(self):
        self.assertEqual([(r.method, r.raw_path) for r in self.host_requests()], [])

    def assertNoSecret(self, *texts):
        for text in texts:
            self.assertNotIn(SECRET, text)
        log_dir = os.path.join(self.sandbox.orvex_dir, "log")
        for root, _, files in os.walk(log_dir):
            for name in files:
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    self.assertNotIn(SECRET, f.read(), name)


class UrlTest(AssemblyCase):
    def test_values_stay_inside_their_part_of_the_url(self):
        result = self.orvex("ASM", "ShowThing", "--name=a/b?c#d", "--tag=1&admin=true", "--X-Note=plain")
        self.assertExit(result, 0)
        self.assertEqual(result.json(), {"ok": True})
        [req] = self.host_requests()
        self.assertEqual(req.raw_path, f"/v1/{PROJECT}/things/a%2Fb%3Fc%23d")
        self.assertEqual(req.query, [("tag", "1&admin=true")])
        self.assertEqual(req.header("X-Note"), "plain")
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])

    def test_array_query_parameters(self):
        result = self.orvex("ASM", "ListTags", "--ids.2=b", "--ids.1=a", "--names.1=x", "--names.2=y",
                            "--limit=100")
        self.assertExit(result, 0)
        [req] = self.host_requests()
        self.assertEqual(sorted(req.query), [("ids", "a"), ("ids", "b"), ("limit", "100"), ("names", "x,y")])
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])

    def test_refused_values_send_nothing(self):
        cases = [
            (["ShowThing", "--name=../admin"], "[USE_ERROR]The value of path parameter name is invalid."),
            (["ShowThing", "--name=x", "--X-Note=a\r\nX-Evil: 1"],
             "[USE_ERROR]The value of header parameter X-Note is invalid."),
            (["ListTags", "--limit=101"], "[USE_ERROR]The value of parameter limit is invalid. Min.: 1; max.: 100"),
            (["ListTags", "--limit=ten"], "[USE_ERROR]The value of integer parameter limit is invalid."),
            (["CreateUser", "--name=much-too-long"], "[USE_ERROR]Parameter name is the wrong length. Min.: 0; max.: 8"),
            (["CreateUser", "--name=a", "--quota=1.5"], "[USE_ERROR]The value of integer parameter quota is invalid."),
            (["CreateUser", "--name=a", "--tags.2=x"],
             "[USE_ERROR]Indexes of the array parameter tags.2 must be consecutive."),
            (["ShowThing", "--name=x", "--nmae=y"], "[USE_ERROR]Invalid parameter: nmae"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = self.orvex("ASM", *args)
                self.assertExit(result, 0)
                self.assertEqual(result.lines[0], message, result)
                self.assertNothingSent()


class BodyTest(AssemblyCase):
    def test_compact_json_body_keeps_what_was_typed(self):
        result = self.orvex("ASM", "CreateUser", "--name=a\\b", f"--adminPass={SECRET}", "--quota=9007199254740993",
                            "--tags.1=x", "--debug")
        self.assertExit(result, 0)
        self.assertNoSecret(result.stdout, result.stderr)
        [req] = self.host_requests()
        self.assertEqual(req.body, b'{"adminPass":"' + SECRET.encode() +
                         b'","name":"a\\\\b","quota":9007199254740993,"tags":["x"]}')
        self.assertEqual(json.loads(req.body)["name"], "a\\b")
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])

    def test_xml_body(self):
        result = self.orvex("ASM", "PutConfig", "--count=2", "--items.1.name=a<b", "--items.2.name=c")
        self.assertExit(result, 0)
        [req] = self.host_requests()
        self.assertTrue(req.header("Content-Type").startswith("application/xml"), req.header("Content-Type"))
        self.assertEqual(req.body.decode(), "<ApiRequestBodyMap>\n\t<count>2</count>\n\t<items>\n\t\t<items>\n"
                                            "\t\t\t<name>a&lt;b</name>\n\t\t</items>\n\t\t<items>\n"
                                            "\t\t\t<name>c</name>\n\t\t</items>\n\t</items>\n</ApiRequestBodyMap>")

    def test_multipart_upload_with_a_file(self):
        self.sandbox.write(os.path.join(self.sandbox.work, "report.bin"), "file-content\x00with zero")
        result = self.orvex("ASM", "UploadFile", "--file=report.bin", "--note=first upload")
        self.assertExit(result, 0)
        [req] = self.host_requests()
        content_type = req.header("Content-Type")
        self.assertRegex(content_type, r"^multipart/form-data; boundary=[0-9a-f]{60}$")
        message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
            b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + req.body)
        parts = {p.get_param("name", header="content-disposition"): p for p in message.iter_parts()}
        self.assertEqual(parts["note"].get_payload(decode=True), b"first upload")
        self.assertEqual(parts["file"].get_filename(), "report.bin")
        self.assertEqual(parts["file"].get_content_type(), "application/octet-stream")
        self.assertEqual(parts["file"].get_payload(decode=True), b"file-content\x00with zero")
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])


class JsonInputTest(AssemblyCase):
    def write_input(self, name, content):
        path = os.path.join(self.sandbox.work, name)
        self.sandbox.write(path, content)
        return path

    def test_file_groups_replace_typed_parameters(self):
        self.write_input("in.json", json.dumps({"query": {"ids": ["a", "b"]}, "path": {}}))
        result = self.orvex("ASM", "ListTags", "--cli-jsonInput=in.json", "--limit=5")
        self.assertExit(result, 0)
        [req] = self.host_requests()
        self.assertEqual(req.query, [("ids", "a"), ("ids", "b")])

        self.standin.clear()
        self.write_input("body.json", json.dumps({"body": {"name": "n", "quota": 12345678901234567890}}))
        self.assertExit(self.orvex("ASM", "CreateUser", "--cli-jsonInput=body.json", "--name=typed"), 0)
        [req] = self.host_requests()
        self.assertEqual(req.body, b'{"name":"n","quota":12345678901234567890}')

    def test_refused_files(self):
        big = '{"body":"' + "x" * (5 * 1024 * 1024) + '"}'
        cases = [
            ("broken.json", '{"query": ', "[USE_ERROR]Failed to parse parameter file cli-jsonInput due to invalid "
                                          "parameters."),
            ("shape.json", '{"headers": {"a": 1}}', "[USE_ERROR]The cli-jsonInput file contains invalid content."),
            ("kind.json", '{"query": [1, 2]}', "[USE_ERROR]Failed to parse parameter file cli-jsonInput due to "
                                               "invalid parameters."),
            ("big.json", big, "[USE_ERROR]Failed to read the file specified in parameter cli-jsonInput. Cause: "
                              "File size exceeds 5 MB."),
            ("input.txt", "{}", "[USE_ERROR]The file type of cli-jsonInput is invalid. Supported: .json."),
            # 100 KB of nesting: refused like any bad file, not walked until the stack runs out
            ("deep.json", '{"body":' + "[" * 50000 + "]" * 50000 + "}",
             "[USE_ERROR]Failed to parse parameter file cli-jsonInput due to invalid parameters."),
            # An empty path value would address the collection itself.
            ("empty.json", '{"path": {"name": ""}}', "[USE_ERROR]The parameter name is empty.", "ShowThing"),
        ]
        for name, content, message, *operation in cases:
            with self.subTest(name=name):
                self.write_input(name, content)
                result = self.orvex("ASM", *(operation or ["ListTags"]), f"--cli-jsonInput={name}")
                self.assertExit(result, 0)
                self.assertTrue(result.lines[0].startswith(message), result)
                self.assertNothingSent()


class DryRunTest(AssemblyCase):
    def test_dry_run_prints_the_request_with_secrets_masked(self):
        result = self.orvex("ASM", "CreateUser", "--name=web", f"--adminPass={SECRET}", "--dryrun", "--debug")
        self.assertExit(result, 0)
        self.assertIn(f"POST https://{HOST}/v1/{PROJECT}/users\n", result.stdout)
        self.assertRegex(result.stdout, r"Authorization: \*\*\*\*\n")
        self.assertIn('"adminPass": "****"', result.stdout)
        self.assertIn('"name": "web"', result.stdout)
        self.assertNoSecret(result.stdout, result.stderr)
        self.assertNothingSent()

    def test_secrets_from_a_json_input_file_are_masked_too(self):
        path = os.path.join(self.sandbox.work, "user.json")
        self.sandbox.write(path, json.dumps({"body": {"name": "web", "adminPass": SECRET}}))
        result = self.orvex("ASM", "CreateUser", "--cli-jsonInput=user.json", "--dryrun", "--debug")
        self.assertExit(result, 0)
        self.assertIn('"adminPass": "****"', result.stdout)
        self.assertNoSecret(result.stdout, result.stderr)
        self.assertNothingSent()


class SkeletonTest(AssemblyCase):
    def test_skeleton_file_then_filled_in_as_json_input(self):
        result = self.orvex("ASM", "CreateUser", "--skeleton")
        self.assertExit(result, 0)
        [name] = [n for n in os.listdir(self.sandbox.work) if n.startswith("ASM_CreateUser_")]
        with open(os.path.join(self.sandbox.work, name), encoding="utf-8") as f:
            text = f.read()
        defaults, _, docs = text.partition("\n---")
        self.assertEqual(json.loads(defaults), {"path": {"project_id": ""},
                                                "body": {"adminPass": "", "name": "", "quota": 0, "tags": [""]}})
        self.assertIn('"Required": true', docs)
        filled = json.loads(defaults)
        filled["body"].update({"name": "web", "tags": ["t"]})
        self.sandbox.write(os.path.join(self.sandbox.work, "filled.json"), json.dumps(filled))
        self.assertExit(self.orvex("ASM", "CreateUser", "--cli-jsonInput=filled.json"), 0)
        [req] = self.host_requests()
        self.assertEqual(json.loads(req.body), {"adminPass": "", "name": "web", "quota": 0, "tags": ["t"]})


if __name__ == "__main__":
    import unittest
    unittest.main()
