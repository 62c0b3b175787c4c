"""The cluster commands end to end: `orvex qke token`, `list-cluster` and
`update-kubeconfig` against a loopback stand-in of the cluster service, and
the machine's kubectl running `orvex qke token` as the exec credential
plugin of the written kubeconfig against a loopback API server stand-in that
checks the bearer token's signature."""

import base64
import json
import os
import shutil
import stat
import subprocess
import unicodedata
import unittest
import urllib.parse

import yaml

from harness import OrvexTestCase, Request, Response, run_program

import signature_oracle as oracle

PROJECT = "0123456789abcdef0123456789abcdef"
AK, SK = "AKQKE0000000000001", "sk/qke+secret=value"
TMP_AK, TMP_SK, TMP_TOKEN = "AKTMP0000000000002", "tmp-secret", "security-token-value"
LOOPBACK = "127.0.0.1"
KUBECTL = shutil.which("kubectl")


def kubectl_minor():
    """The client's minor version; exec credentials of API version v1 need 22 or later."""
    try:
        out = subprocess.run([KUBECTL, "version", "--client", "-o", "json"], capture_output=True, timeout=30).stdout
        return int("".join(ch for ch in json.loads(out)["clientVersion"]["minor"] if ch.isdigit()))
    except (OSError, ValueError, KeyError, subprocess.SubprocessError):
        return 0


def read_yaml(path):
    with open(path) as f:
        return yaml.safe_load(f)


def write_yaml(path, doc):
    with open(path, "w") as f:
        yaml.safe_dump(doc, f)


def decode_token(token):
    """The presigned request inside a token, as an API server would read it."""
    assert token.startswith("qke-k8s-v1."), token
    text = token[len("qke-k8s-v1."):]
    payload = json.loads(base64.urlsafe_b64decode(text + "=" * (-len(text) % 4)))
    return payload


def presigned_request(payload):
    """A harness Request for the caller-identity call the token stands for."""
    url = urllib.parse.urlsplit(payload["u"])
    headers = [(name, value) for name, values in payload["h"].items() for value in values]
    return Request(time=0, scheme=url.scheme, host=url.hostname, port=url.port or 443, method="GET",
                   target=url.path, raw_path=url.path, path=urllib.parse.unquote(url.path), raw_query=url.query,
                   query=[], headers=headers, body=b"")


def token_problems(token, access_key, secret_key, cluster="c1"):
    payload = decode_token(token)
    req = presigned_request(payload)
    problems = oracle.check_aksk(req, access_key, secret_key)
    if req.header("X-Cluster-Id") != cluster:
        problems.append(f"cluster id {req.header('X-Cluster-Id')!r}")
    if not payload["u"].endswith("/v5/caller-identity"):
        problems.append(f"address {payload['u']!r}")
    return problems


class QkeCase(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                                   f"--cli-access-key={AK}", f"--cli-secret-key={SK}", f"--cli-project-id={PROJECT}"))
        self.standin.clear()

    @property
    def endpoint(self):
        return f"https://{LOOPBACK}:{self.standin.port}"

    def route_cluster(self, cluster_id="c1", name="prod", endpoints=None):
        with open(self.standin.bundle_path, "rb") as f:
            ca = base64.b64encode(f.read()).decode()
        record = {"kind": "Cluster", "metadata": {"name": name, "uid": cluster_id},
                  "spec": {"version": "v1.30", "certificateAuthority": {"data": ca}},
                  "status": {"phase": "Available", "endpoints": endpoints if endpoints is not None else [
                      {"type": "Internal", "url": self.endpoint}, {"type": "External", "url": self.endpoint}]}}
        return self.standin.route("GET", f"/api/v3/projects/{PROJECT}/clusters/{cluster_id}", record, host=LOOPBACK)

    def kubeconfig_path(self):
        return os.path.join(self.sandbox.home, ".kube", "config")

    def update(self, *extra):
        return self.orvex("qke", "update-kubeconfig", "--cluster-id=c1", f"--qke-endpoint={self.endpoint}", *extra)


class TokenTest(QkeCase):
    def test_profile_keys_sign_the_token_without_network(self):
        result = self.orvex("qke", "token", "--cluster-id=c1")
        self.assertExit(result, 0)
        record = json.loads(result.stdout)
        self.assertEqual(list(record), ["kind", "apiVersion", "spec", "status"])
        self.assertEqual(record["apiVersion"], "client.authentication.k8s.io/v1beta1")
        token = record["status"]["token"]
        self.assertEqual(token_problems(token, AK, SK), [])
        self.assertEqual(decode_token(token)["u"], "https://sts.r1.ostrelsky.example/v5/caller-identity")
        self.assertNoRequests()

    def test_own_temporary_keys(self):
        result = self.orvex("qke", "token", "--cluster-id=c1", "--region=r2", f"--project-id={PROJECT}",
                            f"--ak={TMP_AK}", f"--sk={TMP_SK}", f"--security-token={TMP_TOKEN}", "--token-only=true")
        self.assertExit(result, 0)
        self.assertEqual(len(result.lines), 1)
        headers = decode_token(result.stdout.strip())["h"]
        self.assertEqual(headers["X-Security-Token"], [TMP_TOKEN])
        self.assertIn("r2", decode_token(result.stdout.strip())["u"])
        self.assertEqual(token_problems(result.stdout.strip(), TMP_AK, TMP_SK), [])

    def test_bad_input_fails_with_status_one(self):
        cases = [
            (["--cluster-id=c1", "--region=other.example/"], "Error: invalid region"),
            (["--cluster-id=c1", "--nope=1"], "Error: unknown flag: --nope"),
            (["--region=r1"], 'Error: required flag(s) "cluster-id" not set'),
            (["--cluster-id=c1", "--ak=a", "--region=r1", f"--project-id={PROJECT}"], "Error: sk is required"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                result = self.orvex("qke", "token", *args)
                self.assertExit(result, 1)
                self.assertIn(error, result.stderr)
                self.assertEqual(result.stdout, "")

    def test_missing_profile_fails_with_status_one(self):
        other = self.new_sandbox()
        self.assertExit(self.orvex("version", stdin="y\n", sandbox=other), 0)
        result = self.orvex("qke", "token", "--cluster-id=c1", sandbox=other)
        self.assertExit(result, 1)
        self.assertIn("does not contain profile", result.stdout + result.stderr)


class CommandFormsTest(QkeCase):
    """The words after `qke` are the cluster commands' own: bare switches,
    values as the next word, -h and the root's --version."""

    def test_bare_switch_and_value_as_next_word_with_profile_keys(self):
        result = self.orvex("qke", "token", "--cluster-id", "c1", "--token-only")
        self.assertExit(result, 0)
        self.assertEqual(len(result.lines), 1, result.stdout)
        self.assertEqual(token_problems(result.stdout.strip(), AK, SK), [])
        self.assertNoRequests()

    def test_external_as_a_bare_switch(self):
        self.route_cluster(endpoints={"internal": "https://10.0.0.1:5443", "external": "https://203.0.113.9:5443"})
        result = self.orvex("qke", "update-kubeconfig", "--cluster-id", "c1", "--qke-endpoint", self.endpoint,
                            "--external")
        self.assertExit(result, 0)
        self.assertEqual(read_yaml(self.kubeconfig_path())["clusters"][0]["cluster"]["server"],
                         "https://203.0.113.9:5443")

    def test_help_needs_no_profile(self):
        other = self.new_sandbox()
        self.assertExit(self.orvex("version", stdin="y\n", sandbox=other), 0)
        for flag in ("-h", "--help"):
            with self.subTest(flag):
                result = self.orvex("qke", "token", flag, sandbox=other)
                self.assertExit(result, 0)
                self.assertTrue(result.stdout.startswith(
                    "Generate a Kubernetes ExecCredential format authentication token using \n"), result.stdout)
                self.assertIn("      --token-only ", result.stdout)
                self.assertEqual(result.stderr, "")
        self.assertNoRequests()

    def test_root_version(self):
        result = self.orvex("qke", "--version")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout, "orvex qke version 1.0.0\n")

    def test_parse_errors_end_with_status_one(self):
        cases = [
            (["token", "--cluster-id"], "Error: flag needs an argument: --cluster-id\n"),
            (["token", "--cluster-id", "c1", "-x"], "Error: unknown shorthand flag: 'x' in -x\n"),
            (["token", "--cluster-id", "c1", "--token-only=maybe"],
             'Error: invalid argument "maybe" for "--token-only" flag: not a boolean\n'),
            (["token", "--cluster-id", "c1", "--version"], "Error: unknown flag: --version\n"),
            (["--version", "--nope"], "Error: unknown flag: --nope\n"),
            # Typed last without a value, an option takes no word of the profile's keys.
            (["update-kubeconfig", "--cluster-id", "c1", "--region", "r1", "--project-id", PROJECT,
              f"--qke-endpoint={self.endpoint}", "--context-name"], "Error: flag needs an argument: --context-name\n"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                result = self.orvex("qke", *args)
                self.assertExit(result, 1)
                self.assertTrue(result.stderr.startswith(error.replace("%s", self.kubeconfig_path())), result.stderr)
                self.assertIn("Usage:", result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertNotIn(AK, result.stderr)
        self.assertFalse(os.path.exists(self.kubeconfig_path()))
        self.assertNoRequests()


class ListClusterTest(QkeCase):
    def test_table_and_signed_request(self):
        self.standin.route("GET", f"/api/v3/projects/{PROJECT}/clusters", {"items": [
            {"metadata": {"uid": "c1", "name": "prod"}, "spec": {"version": "v1.30"},
             "status": {"phase": "Available", "endpoints": {"internal": "https://10.0.0.1"}}}]}, host=LOOPBACK)
        result = self.orvex("qke", "list-cluster", f"--qke-endpoint={self.endpoint}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[0].split(), ["UID", "NAME", "VERSION", "STATUS", "ACCESS"])
        self.assertEqual(result.lines[1], "-" * 130)
        self.assertEqual(result.lines[2].split(), ["c1", "prod", "v1.30", "Available", "Internal"])
        [req] = self.standin.requests(path=f"/api/v3/projects/{PROJECT}/clusters")
        self.assertEqual(oracle.check_aksk(req, AK, SK), [])
        self.assertEqual(req.header("X-Project-Id"), PROJECT)

    def test_wide_characters_keep_the_columns_in_line(self):
        self.standin.route("GET", f"/api/v3/projects/{PROJECT}/clusters", {"items": [
            {"metadata": {"uid": "c1", "name": "生产集群-a"}, "spec": {"version": "v1.30"},
             "status": {"phase": "Available"}},
            {"metadata": {"uid": "c2", "name": "prod"}, "spec": {"version": "v1.31"}, "status": {"phase": "Busy"}}]},
            host=LOOPBACK)
        result = self.orvex("qke", "list-cluster", "--qke-endpoint", self.endpoint)
        self.assertExit(result, 0)

        def column_of(line, word):
            before = line[:line.index(word)]
            return sum(2 if unicodedata.east_asian_width(ch) in "WF" else 1 for ch in before)

        header, _, first, second = result.lines
        self.assertEqual(column_of(header, "VERSION"), 82)
        self.assertEqual(column_of(first, "v1.30"), 82, first)
        self.assertEqual(column_of(second, "v1.31"), 82, second)
        self.assertEqual(column_of(first, "Available"), column_of(header, "STATUS"))

    def test_gateway_failure(self):
        self.standin.route("GET", f"/api/v3/projects/{PROJECT}/clusters", Response(401, {}, b'{"errorCode":"QKE.401"}'),
                           host=LOOPBACK)
        result = self.orvex("qke", "list-cluster", f"--qke-endpoint={self.endpoint}")
        self.assertExit(result, 1)
        self.assertEqual(result.stdout, "")
        self.assertTrue(result.stderr.startswith("Error: unexpected response code [401] when accessing [GET "
                                                 f"{self.endpoint}/api/v3/projects/{PROJECT}/clusters]"), result.stderr)


class UpdateKubeconfigTest(QkeCase):
    def test_first_file_then_merge_keeps_foreign_entries(self):
        self.route_cluster()
        result = self.update()
        self.assertExit(result, 0)
        self.assertIn("Context: prod-context", result.lines)
        path = self.kubeconfig_path()
        self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(path)).st_mode), 0o700)

        doc = read_yaml(path)
        doc["clusters"].append({"name": "foreign", "cluster": {"server": "https://foreign.example.test"}})
        doc["users"].append({"name": "foreign-user", "user": {"token": "t"}})
        doc["contexts"].append({"name": "foreign-context", "context": {"cluster": "foreign", "user": "foreign-user"}})
        doc["clusters"][0]["cluster"]["certificate-authority"] = "/etc/stale-ca.pem"
        write_yaml(path, doc)
        self.assertExit(self.update(), 0)
        doc = read_yaml(path)
        self.assertEqual(sorted(c["name"] for c in doc["clusters"]), ["foreign", "prod"])
        self.assertEqual(sorted(u["name"] for u in doc["users"]), ["foreign-user", "prod-user"])
        self.assertEqual(len(doc["contexts"]), 2)
        prod = next(c for c in doc["clusters"] if c["name"] == "prod")["cluster"]
        self.assertNotIn("certificate-authority", prod)
        self.assertEqual(doc["current-context"], "prod-context")

    def test_other_path_and_external_address(self):
        self.route_cluster(endpoints={"internal": "https://10.0.0.1:5443", "external": "https://203.0.113.9:5443"})
        out = os.path.join(self.sandbox.work, "kube", "cfg")
        result = self.update(f"--output={out}", "--external=true", "--external-tls-verify=false")
        self.assertExit(result, 0)
        doc = read_yaml(out)
        entry = doc["clusters"][0]["cluster"]
        self.assertEqual(entry["server"], "https://203.0.113.9:5443")
        self.assertTrue(entry["insecure-skip-tls-verify"])
        self.assertNotIn("certificate-authority-data", entry)
        self.assertFalse(os.path.exists(self.kubeconfig_path()))

    def test_failures_leave_the_file_as_it_was(self):
        big = b"# padding\n" * (1100 * 1024)
        loading = "Error: failed to load existing kubeconfig: error loading config file"
        cases = [
            ("not yaml", b"clusters: [\n", None, loading),
            ("a list", b"- a\n- b\n", None, loading),
            ("ten megabytes", big, None, "Error: failed to load existing kubeconfig: read "),
            ("no endpoints", b"kind: Config\n", [], "Error: cluster does not have internal endpoint"),
            ("repeated null list then text", b"clusters:\nclusters: h\n", None, loading),
            ("repeated null list then list", b"users:\nusers: [x]\n", None, loading),
            ("repeated null list then null key", b"users:\nusers:\n:", None, loading),
            ("bytes FE FF", b"kind: Config\n\xfe\xff: c\n", None, loading),
            ("two documents", b"kind: Config\n---\nclusters: []\n", None, loading),
            ("a quote left open", b"users:\n- name: 'fu\n  user:\n    token: x\ncurrent-context: c\n", None,
             loading + ' "%s": line 2: found unexpected end of stream in a quoted scalar'),
        ]
        for name, text, endpoints, error in cases:
            with self.subTest(name):
                self.route_cluster(endpoints=endpoints)
                os.makedirs(os.path.dirname(self.kubeconfig_path()), exist_ok=True)
                with open(self.kubeconfig_path(), "wb") as f:
                    f.write(text)
                result = self.update()
                self.assertExit(result, 1)
                self.assertTrue(result.stderr.startswith(error.replace("%s", self.kubeconfig_path())), result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                with open(self.kubeconfig_path(), "rb") as f:
                    self.assertEqual(f.read(), text)

    def test_unreadable_file_is_left_alone(self):
        if os.geteuid() == 0:
            self.skipTest("root reads any file")
        self.route_cluster()
        os.makedirs(os.path.dirname(self.kubeconfig_path()), exist_ok=True)
        with open(self.kubeconfig_path(), "w") as f:
            f.write("kind: Config\n")
        os.chmod(self.kubeconfig_path(), 0)
        result = self.update()
        os.chmod(self.kubeconfig_path(), 0o600)
        self.assertExit(result, 1)
        self.assertIn("failed to load existing kubeconfig", result.stderr)


# Entries of someone else's kubeconfig whose plain forms would read as
# numbers, bools or nulls, and a key too long to be written as an implicit key.
FOREIGN_KUBECONFIG = """apiVersion: v1
kind: Config
clusters:
- name: "1.20"
  cluster:
    server: https://foreign.example.test
    extensions:
    - name: build-info
      extension:
        build: "0123"
        plain-octal: 0123
        quoted-null: "~"
        "y": 'off'
        multi: "one\\ntwo"
        nel: "a\\Nb"
        %s: long
users:
- name: "true"
  user:
    username: "true"
    password: "null"
contexts:
- name: "no"
  context: {cluster: "1.20", user: "true", namespace: "1e3"}
current-context: "no"
""" % ('"' + "\\e" * 300 + '"')


@unittest.skipIf(KUBECTL is None, "no kubectl")
class ForeignEntriesTest(QkeCase):
    """kubectl, reading the file before and after, sees the foreign entries
    unchanged; orvex reads back what it wrote."""

    def view(self):
        result = run_program([KUBECTL, f"--kubeconfig={self.kubeconfig_path()}", "config", "view", "--raw",
                              "-o", "json"], sandbox=self.sandbox, standin=self.standin, timeout=60)
        self.assertExit(result, 0)
        return json.loads(result.stdout)

    @staticmethod
    def foreign(view):
        return {key: [e for e in view[key] if e["name"] in ("1.20", "true", "no")]
                for key in ("clusters", "users", "contexts")}

    def test_foreign_scalars_keep_type_and_text(self):
        self.route_cluster()
        os.makedirs(os.path.dirname(self.kubeconfig_path()), mode=0o700, exist_ok=True)
        with open(self.kubeconfig_path(), "w") as f:
            f.write(FOREIGN_KUBECONFIG)
        before = self.view()
        self.assertEqual(len(before["clusters"][0]["cluster"]["extensions"][0]["extension"]), 7)
        with open(self.kubeconfig_path()) as f:
            yaml_before = yaml.safe_load(f)

        self.assertExit(self.update(), 0)
        after = self.view()
        self.assertEqual(self.foreign(after), self.foreign(before))
        self.assertEqual(after["current-context"], "prod-context")
        self.assertEqual(sorted(c["name"] for c in after["clusters"]), ["1.20", "prod"])
        with open(self.kubeconfig_path()) as f:
            yaml_after = yaml.safe_load(f)
        for key in ("clusters", "users", "contexts"):
            self.assertEqual([e for e in yaml_after[key] if e["name"] != "prod" and not e["name"].startswith("prod-")],
                             yaml_before[key])

        # A second run reads back the file the first one wrote.
        self.assertExit(self.update("--context-name=no"), 0)
        again = self.view()
        self.assertEqual(self.foreign(again)["clusters"], self.foreign(before)["clusters"])
        self.assertEqual(self.foreign(again)["users"], self.foreign(before)["users"])
        self.assertEqual(again["current-context"], "no")
        [context] = [c for c in again["contexts"] if c["name"] == "no"]
        self.assertEqual(context["context"], {"cluster": "prod", "user": "prod-user"})


@unittest.skipIf(KUBECTL is None or kubectl_minor() < 22, "no kubectl 1.22 or later")
class KubectlTest(QkeCase):
    """kubectl reads the written kubeconfig, runs `orvex QKE token` and shows
    the token to the API server stand-in, which checks its signature."""

    def route_api_server(self, access_key, secret_key):
        def answer(request):
            auth = request.header("Authorization") or ""
            if not auth.startswith("Bearer ") or token_problems(auth[len("Bearer "):], access_key, secret_key):
                return Response(401, {"Content-Type": "application/json"},
                                b'{"kind":"Status","apiVersion":"v1","status":"Failure","code":401}')
            return {"major": "1", "minor": "30", "gitVersion": "v1.30.0"}
        return self.standin.route("GET", "/version", answer, host=LOOPBACK)

    def kubectl(self, *args, kubeconfig=None):
        return run_program([KUBECTL, f"--kubeconfig={kubeconfig or self.kubeconfig_path()}", *args],
                           sandbox=self.sandbox, standin=self.standin, timeout=60)

    def test_kubectl_presents_the_profile_token(self):
        self.route_cluster()
        self.assertExit(self.update(), 0)
        api = self.route_api_server(AK, SK)
        result = self.kubectl("get", "--raw", "/version")
        self.assertExit(result, 0)
        self.assertEqual(json.loads(result.stdout)["gitVersion"], "v1.30.0")
        self.assertGreaterEqual(len(api.hits), 1)

    def test_kubectl_with_temporary_keys(self):
        self.route_cluster()
        self.assertExit(self.update(), 0)
        doc = read_yaml(self.kubeconfig_path())
        doc["users"][0]["user"]["exec"]["args"] += [f"--ak={TMP_AK}", f"--sk={TMP_SK}",
                                                     f"--security-token={TMP_TOKEN}"]
        write_yaml(self.kubeconfig_path(), doc)
        self.route_api_server(TMP_AK, TMP_SK)
        result = self.kubectl("get", "--raw", "/version")
        self.assertExit(result, 0)

    def test_wrong_keys_are_refused_by_the_server(self):
        self.route_cluster()
        self.assertExit(self.update(), 0)
        self.route_api_server(AK, "another-secret")
        result = self.kubectl("get", "--raw", "/version")
        self.assertNotEqual(result.returncode, 0)


if __name__ == "__main__":
    unittest.main()
