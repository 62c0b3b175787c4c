"""Shell completion end to end: a real bash loads the "complete -C" line that
`auto-complete on` writes and completes built-in commands, services,
operations, regions, parameters and values from a warm metadata cache; the
editor-toolkit format is one line of valid JSON; broken configuration, a
cold cache and bad requests print nothing and end quickly."""
import json
import os
import re
import time
import unittest

import pexpect

from harness import OrvexTestCase, Response, build_env

EXPLORER = "explorer.ostrelsky.example"
AK, SK = "AKE2ECOMPLETION0001", "SKE2ECOMPLETIONSECRETVALUE01"
PROJECT = "0123456789abcdef0123456789abcdef"

SERVICES = {"groups": [{"name": "Compute", "products": [
    {"productshort": "QVM", "name": "Virtual Machines", "has_data": True, "api_count": 2},
    {"productshort": "QDS", "name": "Databases", "has_data": True, "api_count": 1}]}]}
VERSIONS = {"count": 1, "is_multiple_version": False, "versions": [{"name": "v1"}]}
OPERATIONS = {"QVM": ["CreateServer", "ListServers"], "QDS": ["ListInstances"]}
ENDPOINTS = {"QVM": [{"region_id": "r1", "domain_urls": ["qvm.r1.example.test"], "group_id": "g1"},
                     {"region_id": "r2", "domain_urls": ["qvm.r2.example.test"], "group_id": "g2"}]}

CREATE_SERVER = {"version": "3.0.1", "paths": {"/v1/{project_id}/servers": {"post": {
    "description": "Creates a server.",
    "parameters": [{"name": "project_id", "in": "path", "required": True, "schema": {"type": "string"}}],
    "requestBody": {"content": {"application/json": {"schema": {
        "type": "object", "required": ["name"], "properties": {
            "name": {"type": "string", "description": "Server name"},
            "flavor": {"type": "string", "enum": ["small", "large"]},
            "dry": {"type": "boolean"},
            "script": {"type": "string", "enum": ["$(touch pwned)", "a=b=c", "say \"hi\""]},
            "tags": {"type": "array", "items": {"type": "object", "properties": {
                "key": {"type": "string"}}}}}}}}}}}}}


def _json(body):
    return Response(200, {"Content-Type": "application/json"}, json.dumps(body))


def _query(request):
    return dict(request.query)


def _operations(request):
    names = OPERATIONS.get(_query(request).get("product_short"), [])
    return _json({"count": len(names),
                  "api_basic_infos": [{"name": n, "summary": f"{n} summary", "info_version": "v1"} for n in names]})


def _endpoints(request):
    q = _query(request)
    groups = ENDPOINTS.get(q.get("product_short") or q.get("productshort"), [])
    return _json({"count": len(groups), "groups": groups})


def _details(request):
    if _query(request).get("name") == "CreateServer":
        return _json(CREATE_SERVER)
    return Response(404, {"Content-Type": "application/json"}, '{"error_code":"APIE.404"}')


class CompletionCase(OrvexTestCase):
    timeout = 60

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.standin.route("GET", "/v4/products", _json(SERVICES), host=EXPLORER)
        cls.standin.route("GET", "/v2/versions", _json(VERSIONS), host=EXPLORER)
        cls.standin.route("GET", "/v3/apis", _operations, host=EXPLORER)
        cls.standin.route("GET", "/v2/groups", _endpoints, host=EXPLORER)
        cls.standin.route("GET", "/v4/apis/detail", _details, host=EXPLORER)

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK",
                                   "--cli-region=r1", f"--cli-access-key={AK}", f"--cli-secret-key={SK}",
                                   f"--cli-project-id={PROJECT}"), 0)

    def warm_cache(self):
        """Services, operations, endpoints and the API definition into the cache."""
        self.assertExit(self.orvex("QVM", "CreateServer", "--cli-region=r1", "--name=x", "--dryrun"), 0)
        self.assertExit(self.orvex("QVM", "--help"), 0)
        self.standin.clear()

    def complete(self, line, point=None, env=None, code=0):
        """The program's answer to one completion request, as bash runs it
        (bash reads the answer and ignores the exit status)."""
        point = len(line) if point is None else point
        extra = {"COMP_LINE": line, "COMP_POINT": str(point)}
        extra.update(env or {})
        started = time.monotonic()
        result = self.orvex(env=extra, timeout=20)
        self.assertExit(result, code)
        return result, time.monotonic() - started


class BashCompletionTest(CompletionCase):
    """A real bash with the line that `auto-complete on` wrote."""

    def setUp(self):
        super().setUp()
        self.sandbox.write(self.sandbox.home_path(".bashrc"), "PS1='$ '\n")
        self.assertExit(self.orvex("auto-complete", "on"), 0)
        self.warm_cache()
        env = build_env(self.sandbox.home, self.standin, {"INPUTRC": "/dev/null"})
        self.bash = pexpect.spawn("bash", ["-i"], env=env, cwd=self.sandbox.work, encoding="utf-8",
                                  timeout=10, dimensions=(24, 200))
        self.addCleanup(self.bash.close, force=True)
        self.bash.expect_exact("$ ")

    def typed_words(self, *keys):
        """Types the keys (Tab completes), then has bash print the words of
        the finished line one per angle-bracket pair."""
        for k in keys:
            self.bash.send(k)
            time.sleep(0.4 if "\t" in k else 0.05)
        self.bash.send("\x01printf '<%s>' \x05\r")
        self.bash.expect(r"((?:<[^>\r\n]*>)+)\r?\n?\$ ")
        return re.findall(r"<([^>]*)>", self.bash.match.group(1))

    def test_built_ins_services_and_operations(self):
        cases = [
            (["orvex ver\t"], ["version"]),
            (["orvex conf\t"], ["configure"]),
            (["orvex configure de\t"], ["configure", "delete"]),
            (["orvex qv\t"], ["QVM"]),
            (["orvex QVM Cre\t"], ["QVM", "CreateServer"]),
            (["orvex log set --le\t"], ["log", "set", "--level"]),
        ]
        for keys, words in cases:
            with self.subTest(keys=keys):
                self.assertEqual(self.typed_words(*keys), ["orvex"] + words)
        # Completion read the warm cache only.
        self.assertEqual([r.path for r in self.standin.requests(host=EXPLORER)], [])

    def test_regions_parameters_and_values(self):
        cases = [
            (["orvex QVM CreateServer --cli-region=\t", "2\t"], ["--cli-region=r2"]),
            (["orvex QVM CreateServer --cli-region=r1 --fla\t"], ["--cli-region=r1", "--flavor"]),
            (["orvex QVM CreateServer --flavor=\t", "s\t"], ["--flavor=small"]),
            (["orvex QVM CreateServer --dry=t\t"], ["--dry=true"]),
            (["orvex QVM CreateServer --tags.1.key=a --tags.\t"], ["--tags.1.key=a", "--tags.2.key"]),
            # A value holding "=" arrives whole.
            (["orvex QVM CreateServer --script=\"a\t"], ["--script=a=b=c"]),
            # bash counts the cursor in characters: text before it in Chinese.
            (["orvex QVM CreateServer --name=名字 --fla\t"], ["--name=名字", "--flavor"]),
        ]
        for keys, words in cases:
            with self.subTest(keys=keys):
                self.assertEqual(self.typed_words(*keys), ["orvex", "QVM", "CreateServer"] + words)
        self.assertEqual([r.path for r in self.standin.requests(host=EXPLORER)], [])

    def test_a_value_from_the_metadata_is_taken_literally(self):
        words = self.typed_words("orvex QVM CreateServer --script='$\t")
        self.assertEqual(words, ["orvex", "QVM", "CreateServer", "--script=$(touch pwned)"])
        self.assertFalse(os.path.exists(os.path.join(self.sandbox.work, "pwned")))
        # The completed line completes further.
        words = self.typed_words("orvex QVM CreateServer --script='$(touch pwned)' --fla\t")
        self.assertEqual(words[-1], "--flavor")


class CompletionOutputTest(CompletionCase):
    def test_what_each_word_is_completed_with(self):
        self.warm_cache()
        self.assertExit(self.orvex("configure", "set", "--cli-profile=noregion", "--cli-mode=AKSK",
                                   f"--cli-access-key={AK}", f"--cli-secret-key={SK}"), 0)
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default"), 0)  # current again
        cases = [
            ("orvex qvm ", ["CreateServer", "ListServers"]),
            ("orvex nosuchservice ", []),
            ("orvex QVM CreateServer --cli-profile=noregion ", ["--cli-region=\"r1\"", "--cli-region=\"r2\""]),
            ("orvex QVM CreateServer --cli-profile=noregion --reg", ["--region=\"r1\"", "--region=\"r2\""]),
            ("orvex QVM CreateServer --cli-region=r9 --", []),
            ("orvex QVM CreateServer --help --", []),
            # The region first, then the required ones, then the rest, each by text.
            ("orvex QVM CreateServer --", [
                "--cli-region", "--name", "--project_id", "--dry", "--flavor", "--script", "--tags.1.key"]),
            ("orvex QVM CreateServer --cli-region=r1 --name=a --tags.1.key=k --", [
                "--project_id", "--dry", "--flavor", "--script", "--tags.2.key"]),
            ("orvex QVM CreateServer --cli-region=r1 --dry=", ["false", "true"]),
            ("orvex QVM CreateServer --flavor=", ["\"large\"", "\"small\""]),
            ("orvex QVM CreateServer --cli-output=", ["\"json\"", "\"table\"", "\"tsv\""]),
            ("orvex QVM CreateServer extra ", []),
        ]
        for line, want in cases:
            with self.subTest(line=line):
                result, _ = self.complete(line)
                self.assertEqual(result.lines, want, result)
        # Only the unknown service made the service list be fetched anew.
        self.assertEqual([r.path for r in self.standin.requests(host=EXPLORER)], ["/v4/products"])

    def test_toolkit_format_is_one_line_of_valid_json(self):
        self.warm_cache()
        result, _ = self.complete("orvex QVM CreateServer --script=", env={"STACK": "orvex-toolkit"})
        self.assertEqual(len(result.lines), 1, result)
        self.assertEqual(json.loads(result.lines[0]), [
            {"Text": "\"$(touch pwned)\"", "Description": ""},
            {"Text": "\"a=b=c\"", "Description": ""},
            {"Text": "\"say \\\"hi\\\"\"", "Description": ""}])
        result, _ = self.complete("orvex QVM CreateServer --na", env={"STACK": "orvex-toolkit"})
        [entry] = json.loads(result.lines[0])
        self.assertEqual(entry, {"Text": "--name", "Description": "(required) [string] Server name"})
        result, _ = self.complete("orvex QVM CreateServer --zz", env={"STACK": "orvex-toolkit"})
        self.assertEqual(result.stdout, "null\n")

    def test_broken_configuration_and_cold_cache_print_nothing_quickly(self):
        cases = {"broken configuration": "orvex QVM CreateServer --", "cold cache": "orvex QVM "}
        self.sandbox.write(os.path.join(self.sandbox.orvex_dir, "config.json"), "{not json")
        # A start-up that fails stays silent, and its status says it failed.
        result, took = self.complete(cases["broken configuration"], code=1)
        self.assertEqual(result.stdout, "")
        self.assertLess(took, 5)
        other = self.new_sandbox()
        # Nothing cached and a metadata service that never answers.
        from harness import Hang
        self.standin.route(None, re.compile(".*"), Hang(), host=EXPLORER)
        started = time.monotonic()
        result = self.orvex(env={"COMP_LINE": cases["cold cache"], "COMP_POINT": "10"}, sandbox=other,
                            stdin="", timeout=20)
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "")
        self.assertLess(time.monotonic() - started, 8)

    def test_bad_requests_end_cleanly(self):
        self.warm_cache()
        line = "orvex QVM CreateServer --name=\"a b"
        for point in ["-5", "99999", "12abc", "+7", ""]:
            with self.subTest(point=point):
                result = self.orvex(env={"COMP_LINE": line, "COMP_POINT": point}, timeout=20)
                self.assertExit(result, 0)
                self.assertNotIn("CLI_ERROR", result.stdout)
        big = "orvex QVM CreateServer --name=" + "x" * 100_000
        result, took = self.complete(big)
        self.assertEqual(result.stdout, "")
        # Unbalanced quotes in the line: the word after the open quote is one word.
        result, _ = self.complete("orvex QVM CreateServer --name=\"a b --fla")
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
