"""Credentials of service calls, end to end: typed keys, account and
password, tokens and their exchange, assumed roles and agencies, the
instance-metadata service and the project-id lookups, against loopback
stand-ins of the identity service, the metadata service and a cloud API."""

import datetime
import glob
import json
import os
import re
import time
import unittest

from harness import OrvexTestCase, Response

import signature_oracle as oracle

PROJECT = "0123456789abcdef0123456789abcdef"
DOMAIN = "fedcba9876543210fedcba9876543210"
AK, SK = "AKSRC000000000000001", "sk/src+secret=value"
PASSWORD = 'pa\\ss"w\\\\rd'
IAM = "iam.r1.example.test"
CMP = "cmp.r1.example.test"
METADATA = "169.254.169.254"


def lay_out_metadata(orvex_dir):
    """Fresh metadata cache files: services CMP (regional) and GLB (global),
    each with ListServers taking project_id in its path, and the identity
    service's endpoints for the regions r1 and r2."""
    now = int(time.time())
    repo = os.path.join(orvex_dir, "metaRepo")

    def write(rel, obj):
        path = os.path.join(repo, rel)
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        with open(path, "w") as f:
            json.dump(obj, f)

    for lang in ("en", "cn"):
        write(f"services_{lang}.json", {"description": "", "updateTime": now, "items": [
            {"Service": {"Text": "CMP", "Description": "CMP"}, "Category": "Compute", "IsGlobal": False},
            {"Service": {"Text": "GLB", "Description": "GLB"}, "Category": "Mgmt", "IsGlobal": True}]})
        for svc in ("cmp", "glb"):
            write(f"template/{svc}/apis_{lang}.json", {"updateTime": now, "isMultiple": False, "apiList": {
                "listservers": {"Name": "ListServers", "Versions": ["v1"], "Suggests": {"v1": "list"}}}})
            write(f"template/{svc}/endpoints_{lang}.json", {"service": svc.upper(), "groupInfo": [
                {"region": r, "groupId": "g-" + r, "endpoints": [f"{svc}.{r}.example.test"]} for r in ("r1", "r2")],
                "updateTime": now})
            write(f"template/{svc}/ListServers_{lang}.yaml", {
                "Params": [{"Name": ["project_id"], "Required": True, "Position": "path", "ParamType": "string",
                            "Usage": "project"}],
                "Description": "list", "GroupId": "g-r1", "UpdateTime": now, "CLIVersion": "7.3.12",
                "Request": {"Scheme": "https", "Path": "/v1/{{project_id}}/servers", "Method": "GET", "Query": "",
                            "Body": None, "HasBodyParams": False, "XApiExplorerAuth": True,
                            "ContentType": "application/json"}})
        write(f"template/iam/endpoints_{lang}.json", {"service": "iam", "groupInfo": [
            {"region": r, "groupId": "g-" + r, "endpoints": [f"iam.{r}.example.test"]} for r in ("r1", "r2")],
            "updateTime": now})


def iso_in(seconds):
    t = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(seconds=seconds)
    return t.strftime("%Y-%m-%dT%H:%M:%S.000000Z")


class Identity:
    """The identity service: password and token logins, agency tokens,
    temporary keys, projects, domains and regions."""

    def __init__(self):
        self.issued = 0
        self.expiry = 3600   # None: tokens without expiry
        self.fail_with = None  # a Response every token request gets

    def token_reply(self, prefix):
        self.issued += 1
        body = {"token": {"methods": [prefix]}}
        if self.expiry is not None:
            body["token"]["expires_at"] = iso_in(self.expiry)
        return Response(201, {"X-Subject-Token": f"{prefix}-{self.issued}", "Content-Type": "application/json"},
                        json.dumps(body))

    def tokens(self, req):
        if self.fail_with is not None:
            return self.fail_with
        ident = req.json()["auth"]["identity"]
        method = ident["methods"][0]
        if method == "password":
            user = ident["password"]["user"]
            if user["password"] != PASSWORD or user["name"] != "alice":
                return Response(401, {"Content-Type": "application/json"},
                                '{"error":{"code":401,"message":"The username or password is wrong."}}')
            return self.token_reply("pwtok")
        if method == "token":
            if ident["token"]["id"] not in ("usertoken", "typedtoken"):
                return Response(401, {}, '{"error":{"code":401,"message":"token expired"}}')
            return self.token_reply("scoped")
        if method == "assume_role":
            if not req.header("Authorization", "").startswith("SDK-HMAC-SHA256 "):
                return Response(401, {}, '{"error":"unsigned"}')
            return self.token_reply("agtok")
        return Response(400, {}, "{}")

    def security_tokens(self, req):
        if self.fail_with is not None:
            return self.fail_with
        self.issued += 1
        n = self.issued
        return Response(201, {"Content-Type": "application/json"}, json.dumps({"credential": {
            "access": f"TMPAK{n:015d}", "secret": f"tmp-secret-{n}", "securitytoken": f"tmp-sts-{n}",
            "expires_at": iso_in(3600)}}))

    def install(self, standin):
        standin.route("POST", "/v3/auth/tokens", self.tokens, host=IAM)
        standin.route("POST", "/v3.0/OS-CREDENTIAL/securitytokens", self.security_tokens, host=IAM)
        standin.route("GET", "/v3/projects", {"projects": [{"id": PROJECT, "name": "r1"}]}, host=IAM)
        standin.route("GET", "/v3/auth/domains", {"domains": [{"id": DOMAIN}]}, host=IAM)
        standin.route("GET", "/v3/regions", {"regions": [{"id": "r1", "type": "public"}]}, host=IAM)


class CredentialCase(OrvexTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.standin.route("GET", re.compile(r"/v1/[^/]+/(servers|things)"), {"servers": []},
                          host=re.compile(r"(cmp|glb)\.r[12]\.example\.test"))

    def setUp(self):
        super().setUp()
        self.identity = Identity()
        self.identity.install(self.standin)
        lay_out_metadata(self.sandbox.orvex_dir)

    def configure(self, *args):
        result = self.orvex("configure", "set", *args, "--cli-agree-privacy-statement=true")
        self.assertExit(result)
        self.assertIn("Configuration successful.", result.stdout, str(result))

    def configure_source(self):
        self.configure("--cli-profile=src", "--cli-mode=AKSK", f"--cli-access-key={AK}",
                       f"--cli-secret-key={SK}", "--cli-region=r1")

    def call(self, *args, service="CMP", stdin=None):
        return self.orvex(service, "ListServers", "--cli-region=r1", *args, stdin=stdin)

    def identity_requests(self):
        return [r for r in self.standin.requests() if r.host.startswith("iam.")]

    def api_requests(self):
        return [r for r in self.standin.requests() if r.host in (CMP, "glb.r1.example.test")]

    def config_text(self):
        with open(os.path.join(self.sandbox.orvex_dir, "config.json")) as f:
            return f.read()

    def everything_shown(self, result):
        logs = ""
        for path in glob.glob(os.path.join(self.sandbox.orvex_dir, "log", "*")):
            with open(path, errors="replace") as f:
                logs += f.read()
        return result.stdout + result.stderr + logs

    def assertHidden(self, result, *secrets):
        shown = self.everything_shown(result)
        for secret in secrets:
            self.assertNotIn(secret, shown, f"{secret!r} was shown or logged")


class TypedCredentialsTest(CredentialCase):
    def setUp(self):
        super().setUp()
        self.configure("--cli-profile=other", "--cli-mode=AKSK", "--cli-access-key=AKOTHER0000000000001",
                       "--cli-secret-key=other-secret", "--cli-region=r1")

    def test_account_and_password_reach_the_service_unchanged(self):
        result = self.call(f"--project_id={PROJECT}", "--cli-username=alice", f"--cli-password={PASSWORD}",
                           "--cli-domain=acme", "--debug")
        self.assertExit(result)
        [login] = self.identity_requests()
        user = login.json()["auth"]["identity"]["password"]["user"]
        self.assertEqual(user["password"], PASSWORD)
        self.assertEqual(user["domain"]["name"], "acme")
        self.assertEqual(login.json()["auth"]["scope"], {"project": {"id": PROJECT}})
        [api] = self.api_requests()
        self.assertEqual(api.header("X-Auth-Token"), "pwtok-1")
        self.assertHidden(result, PASSWORD, "pwtok-1")

    def test_wrong_password_points_to_access_keys(self):
        result = self.call(f"--project_id={PROJECT}", "--cli-username=alice", "--cli-password=N0tTh3Pa55",
                           "--cli-domain=acme")
        self.assertExit(result)
        self.assertIn("[OPENAPI_ERROR]Authentication failed. Cause: ", result.stdout)
        self.assertIn("The username or password is wrong.", result.stdout)
        self.assertIn("Try AK/SK authentication.", result.stdout)
        self.assertEqual(self.api_requests(), [])
        self.assertHidden(result, "N0tTh3Pa55")
        # The next command works as before.
        again = self.call(f"--project_id={PROJECT}", f"--cli-access-key={AK}", f"--cli-secret-key={SK}")
        self.assertExit(again)
        [api] = self.api_requests()
        self.assertEqual(oracle.check_aksk(api, AK, SK), [])

    def test_typed_token_is_exchanged_for_a_scoped_one(self):
        result = self.call(f"--project_id={PROJECT}", "--cli-x-auth-token=typedtoken", "--debug", "--dryrun")
        self.assertExit(result)
        [exchange] = self.identity_requests()
        self.assertEqual(exchange.json()["auth"]["identity"], {"methods": ["token"], "token": {"id": "typedtoken"}})
        self.assertIn("X-Auth-Token: ****", result.stdout)
        self.assertHidden(result, "typedtoken", "scoped-1")
        self.assertEqual(self.api_requests(), [])

    def test_only_one_kind_of_credentials(self):
        result = self.call(f"--project_id={PROJECT}", f"--cli-access-key={AK}", f"--cli-secret-key={SK}",
                           "--cli-x-auth-token=typedtoken")
        self.assertExit(result)
        self.assertIn("[USE_ERROR]", result.stdout)
        self.standin.assert_no_requests()

    def test_mode_must_match_the_typed_keys(self):
        result = self.call(f"--project_id={PROJECT}", f"--cli-access-key={AK}", f"--cli-secret-key={SK}",
                           "--cli-mode=token")
        self.assertExit(result)
        self.assertIn("[USE_ERROR]In AKSK authentication mode, the value of parameter cli-mode must be AKSK.",
                      result.stdout)
        self.standin.assert_no_requests()


class TokenProfileTest(CredentialCase):
    def setUp(self):
        super().setUp()
        self.configure("--cli-profile=tk", "--cli-mode=token", "--X-Auth-Token=usertoken", "--cli-region=r1",
                       f"--cli-project-id={PROJECT}")

    def test_scoped_token_is_kept_encrypted_until_it_expires(self):
        first = self.call("--debug")
        self.assertExit(first)
        self.assertEqual(len(self.identity_requests()), 1)
        self.assertEqual(self.api_requests()[-1].header("X-Auth-Token"), "scoped-1")
        text = self.config_text()
        self.assertNotIn("scoped-1", text)
        self.assertNotIn("usertoken", text)
        self.assertHidden(first, "scoped-1", "usertoken")

        second = self.call()
        self.assertExit(second)
        self.assertEqual(len(self.identity_requests()), 1, "a kept token sends no identity request")
        self.assertEqual(self.api_requests()[-1].header("X-Auth-Token"), "scoped-1")
        self.assertEqual(self.config_text(), text, "a kept token rewrites nothing")

    def test_bad_identity_answers_leave_the_configured_token_in_use(self):
        for name, answer in [("401", Response(401, {}, '{"error":"denied"}')),
                             ("500", Response(500, {}, "")),
                             ("not JSON", Response(502, {}, "<html>bad gateway</html>")),
                             ("201 without token", Response(201, {}, ""))]:
            with self.subTest(name):
                self.standin.clear()
                self.identity.fail_with = answer
                before = self.config_text()
                result = self.call()
                self.assertExit(result)
                self.assertIn("Failed to exchange current token. The original token will be used", result.stdout)
                self.assertEqual(self.api_requests()[-1].header("X-Auth-Token"), "usertoken")
                self.assertEqual(self.config_text(), before)
        self.identity.fail_with = None
        self.standin.clear()
        self.assertExit(self.call())
        self.assertEqual(self.api_requests()[-1].header("X-Auth-Token"), "scoped-1")

    def test_a_token_without_expiry_is_used_but_not_kept(self):
        self.identity.expiry = None
        before = self.config_text()
        self.assertExit(self.call())
        self.assertExit(self.call())
        self.assertEqual(len(self.identity_requests()), 2)
        self.assertEqual([r.header("X-Auth-Token") for r in self.api_requests()], ["scoped-1", "scoped-2"])
        self.assertEqual(self.config_text(), before)


class DelegatedProfileTest(CredentialCase):
    def setUp(self):
        super().setUp()
        self.configure_source()

    def test_assumed_role_keys_are_fetched_once_and_signed_with(self):
        self.configure("--cli-profile=ar", "--cli-mode=AssumeRole", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={PROJECT}")
        first = self.call("--debug")
        self.assertExit(first)
        [assume] = self.identity_requests()
        self.assertEqual(assume.path, "/v3.0/OS-CREDENTIAL/securitytokens")
        self.assertEqual(assume.json(), {"auth": {"identity": {"methods": ["assume_role"], "assume_role": {
            "domain_name": "acme", "agency_name": "ops"}}}})
        self.assertEqual(oracle.check_aksk(assume, AK, SK), [])
        [api] = self.api_requests()
        self.assertEqual(oracle.check_aksk(api, "TMPAK000000000000001", "tmp-secret-1"), [])
        self.assertEqual(api.header("X-Security-Token"), "tmp-sts-1")
        self.assertNotIn("tmp-secret-1", self.config_text())
        self.assertHidden(first, "tmp-secret-1", "tmp-sts-1", SK)

        self.assertExit(self.call())
        self.assertEqual(len(self.identity_requests()), 1)
        self.assertEqual(oracle.check_aksk(self.api_requests()[-1], "TMPAK000000000000001", "tmp-secret-1"), [])

    def test_agency_token_is_fetched_once(self):
        self.configure("--cli-profile=ag", "--cli-mode=agency", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={PROJECT}")
        self.assertExit(self.call())
        self.assertExit(self.call())
        [agency] = self.identity_requests()
        self.assertEqual(agency.json()["auth"]["identity"]["assume_role"], {"domain_name": "acme", "agency_name": "ops"})
        self.assertEqual(agency.json()["auth"]["scope"], {"project": {"id": PROJECT}})
        self.assertEqual([r.header("X-Auth-Token") for r in self.api_requests()], ["agtok-1", "agtok-1"])

    def test_refused_assumed_role_stores_nothing_and_the_next_call_works(self):
        self.configure("--cli-profile=ar", "--cli-mode=AssumeRole", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={PROJECT}")
        before = self.config_text()
        for name, answer, text in [
                ("403", Response(403, {}, '{"error":"no permission"}'), 'no permission'),
                ("empty body", Response(201, {}, ""), "The response body is empty."),
                ("not JSON", Response(201, {}, "<html>"), "Authentication failed. Cause: ")]:
            with self.subTest(name):
                self.identity.fail_with = answer
                result = self.call()
                self.assertExit(result)
                self.assertIn("[OPENAPI_ERROR]", result.stdout)
                self.assertIn(text, result.stdout)
                self.assertEqual(self.config_text(), before)
        self.identity.fail_with = None
        self.standin.clear()
        self.assertExit(self.call())
        self.assertEqual(len(self.api_requests()), 1)


class ProjectIdTest(CredentialCase):
    def test_project_id_of_the_region_is_looked_up(self):
        self.configure_source()
        result = self.call()
        self.assertExit(result)
        [lookup] = self.identity_requests()
        self.assertEqual(lookup.path, "/v3/projects")
        self.assertEqual(lookup.query, [("name", "r1")])
        self.assertEqual(oracle.check_aksk(lookup, AK, SK), [])
        [api] = self.api_requests()
        self.assertEqual(api.path, f"/v1/{PROJECT}/servers")

    def test_a_dry_run_creates_no_project(self):
        self.configure("--cli-profile=tk", "--cli-mode=token", "--X-Auth-Token=usertoken", "--cli-region=r1")
        self.standin.route("GET", "/v3/projects", {"projects": []}, host=IAM)
        self.standin.route("POST", "/v3/projects", {"project": {"id": PROJECT}}, host=IAM)
        dry = self.call("--dryrun", "--debug", service="GLB")
        self.assertExit(dry)
        self.assertEqual(self.standin.requests(method="POST", path="/v3/projects"), [])
        self.assertIn("A real run would create the project r1.", dry.stdout)
        self.assertIn("Failed to obtain project ID.", dry.stdout)
        self.assertIn("The following parameters are required: project_id", dry.stdout)

        self.standin.clear()
        real = self.call(service="GLB")
        self.assertExit(real)
        [create] = self.standin.requests(method="POST", path="/v3/projects")
        self.assertEqual(create.json(), {"project": {"name": "r1", "parent_id": DOMAIN}})
        self.assertEqual(self.api_requests()[-1].path, f"/v1/{PROJECT}/servers")


class InstanceMetadataTest(CredentialCase):
    """No configuration: the privacy statement is agreed at the prompt."""

    def call(self, *args, **kw):
        return super().call(*args, stdin="y\n", **kw)

    def test_without_configuration_the_servers_own_keys_are_used(self):
        self.standin.route("GET", "/openstack/latest/securitykey", {"credential": {
            "access": "VMAK0000000000000001", "secret": "vm-secret", "securitytoken": "vm-sts"}}, host=METADATA)
        result = self.call(f"--project_id={PROJECT}")
        self.assertExit(result)
        [api] = self.api_requests()
        self.assertEqual(oracle.check_aksk(api, "VMAK0000000000000001", "vm-secret"), [])
        self.assertEqual(api.header("X-Security-Token"), "vm-sts")

    def test_a_silent_metadata_service_gives_the_configuration_message(self):
        self.standin.route("GET", "/openstack/latest/securitykey", Response(404, {}, "not here"), host=METADATA)
        result = self.call(f"--project_id={PROJECT}")
        self.assertExit(result)
        # Agreeing to the privacy statement wrote a configuration without profiles.
        self.assertRegex(result.stdout, r"\[USE_ERROR\](No configuration file exists|The configuration file does not "
                                        r"contain profile)")
        self.assertEqual(len(self.standin.requests(host=METADATA)), 1)
        self.assertEqual(self.api_requests(), [])

    def test_a_401_asks_for_one_metadata_token(self):
        self.standin.route("GET", "/openstack/latest/securitykey", lambda req: (
            {"credential": {"access": "VMAK0000000000000002", "secret": "s2", "securitytoken": "t2"}}
            if req.header("X-Metadata-Token") == "md-token" else Response(401, {}, "token required")),
            host=METADATA)
        self.standin.route("PUT", "/meta-data/latest/api/token", Response(200, {}, "md-token"), host=METADATA)
        result = self.call(f"--project_id={PROJECT}", "--cli-mode=qvmAgency")
        self.assertExit(result)
        self.assertEqual([r.method for r in self.standin.requests(host=METADATA)], ["GET", "PUT", "GET"])
        self.assertEqual(oracle.check_aksk(self.api_requests()[0], "VMAK0000000000000002", "s2"), [])


if __name__ == "__main__":
    unittest.main()
