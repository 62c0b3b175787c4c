"""Credentials of calls, end to end, from the user's side: which typed
options win, one kind of credentials per command line, kept temporary
credentials and their expiry, request bodies that carry the typed text
unchanged, bad answers of the identity service and of the instance-metadata
service, and secrets kept off the screen, the debug trace, the dry run and
the log file."""

import glob
import json
import os
import time
import unittest

from harness import Drop, Hang, Response

import signature_oracle as oracle
import test_credentials as tc

SOURCE_SK = tc.SK
METADATA_KEYS = {"credential": {"access": "VMAK0000000000000009", "secret": "vm-review-secret",
                                "securitytoken": "vm-review-sts"}}


def compact_json(obj):
    """The body an identity service must receive: compact JSON, members in
    byte order, "<", ">" and "&" as \\u003c, \\u003e, \\u0026, no other
    change (backslashes kept)."""
    text = json.dumps(obj, separators=(",", ":"), sort_keys=True, ensure_ascii=False)
    return text.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")


class Identity(tc.Identity):
    """The identity service, also granting agency tokens to a password token."""

    def tokens(self, req):
        ident = req.json()["auth"]["identity"]
        if self.fail_with is None and ident["methods"] == ["assume_role"] and \
                req.header("X-Auth-Token", "").startswith("pwtok-"):
            return self.token_reply("agtok")
        return super().tokens(req)


class ReviewCase(tc.CredentialCase):
    """A configured AK/SK source profile `src`; the log writes every level."""

    def setUp(self):
        super().setUp()
        self.identity = Identity()
        self.identity.install(self.standin)
        self.configure_source()
        self.assertExit(self.orvex("log", "set", "--level=info"))

    def call(self, *args, service="CMP", stdin=None, timeout=None):
        return self.orvex(service, "ListServers", "--cli-region=r1", *args, stdin=stdin, timeout=timeout)

    def shown(self, *results):
        """Everything a person or a log reader could see of `results`."""
        text = "".join(r.stdout + r.stderr for r in results)
        for path in glob.glob(os.path.join(self.sandbox.orvex_dir, "log", "*.log")):
            with open(path, errors="replace") as f:
                text += f.read()
        return text

    def assertSecretsHidden(self, results, secrets, case=""):
        shown = self.shown(*results)
        for secret in secrets:
            self.assertNotIn(secret, shown, f"{case}: {secret!r} was shown or logged")

    def profile_record(self, name):
        with open(os.path.join(self.sandbox.orvex_dir, "config.json")) as f:
            return next(p for p in json.load(f)["profiles"] if p["name"] == name)

    def edit_profile(self, name, change):
        path = os.path.join(self.sandbox.orvex_dir, "config.json")
        with open(path) as f:
            conf = json.load(f)
        change(next(p for p in conf["profiles"] if p["name"] == name))
        with open(path, "w") as f:
            json.dump(conf, f, indent=2)

    def metadata(self, answer=None):
        self.standin.route("GET", "/openstack/latest/securitykey", answer or METADATA_KEYS, host=tc.METADATA)


class CredentialChoiceTest(ReviewCase):
    def setUp(self):
        super().setUp()
        # The current profile: a token profile whose token is exchanged.
        self.configure("--cli-profile=tk", "--cli-mode=token", "--X-Auth-Token=usertoken", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        self.metadata()

    def test_typed_options_choose_the_credentials_in_their_order(self):
        agency = ["--cli-agency-domain-name=acme", "--cli-agency-name=ops", f"--cli-access-key={tc.AK}",
                  f"--cli-secret-key={SOURCE_SK}"]
        account = ["--cli-username=alice", f"--cli-password={tc.PASSWORD}", "--cli-domain=acme"]
        issued_keys = ("issued keys",)
        cases = [
            # name, typed options, identity requests (path, identity method), how the API call is signed
            ("typed keys beat the configured profile", [f"--cli-access-key={tc.AK}", f"--cli-secret-key={SOURCE_SK}"],
             [], ("keys", tc.AK, SOURCE_SK)),
            ("account and password", account, [("/v3/auth/tokens", "password")], ("token", "pwtok-")),
            ("typed token, exchanged", ["--cli-x-auth-token=typedtoken"], [("/v3/auth/tokens", "token")],
             ("token", "scoped-")),
            ("agency options with keys: assumed role on this edition", agency,
             [("/v3.0/OS-CREDENTIAL/securitytokens", "assume_role")], issued_keys),
            ("agency options with mode agency", agency + ["--cli-mode=agency"],
             [("/v3/auth/tokens", "assume_role")], ("token", "agtok-")),
            ("agency options with mode AssumeRole", agency + ["--cli-mode=AssumeRole"],
             [("/v3.0/OS-CREDENTIAL/securitytokens", "assume_role")], issued_keys),
            ("instance metadata", ["--cli-mode=qvmAgency"], [], ("keys", "VMAK0000000000000009", "vm-review-secret")),
            ("nothing typed: the configured profile", [], [("/v3/auth/tokens", "token")], ("token", "scoped-")),
        ]
        for name, typed, identity, signing in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.call(f"--project_id={tc.PROJECT}", *typed)
                self.assertExit(result)
                self.assertNotIn("_ERROR]", result.stdout, name)
                sent = [(r.path, r.json()["auth"]["identity"]["methods"][0]) for r in self.identity_requests()]
                self.assertEqual(sent, identity, name)
                [api] = self.api_requests()
                if signing[0] == "token":
                    self.assertTrue(api.header("X-Auth-Token", "").startswith(signing[1]), api.header("X-Auth-Token"))
                elif signing[0] == "keys":
                    self.assertEqual(oracle.check_aksk(api, signing[1], signing[2]), [], name)
                else:  # the temporary keys the identity service just issued
                    n = self.identity.issued
                    self.assertEqual(oracle.check_aksk(api, f"TMPAK{n:015d}", f"tmp-secret-{n}"), [], name)
                    self.assertEqual(api.header("X-Security-Token"), f"tmp-sts-{n}", name)
                self.assertEqual(self.standin.requests(host=tc.METADATA) != [], "--cli-mode=qvmAgency" in typed, name)

    def test_one_kind_of_credentials_per_command_line(self):
        keys = [f"--cli-access-key={tc.AK}", f"--cli-secret-key={SOURCE_SK}"]
        account = ["--cli-username=alice", f"--cli-password={tc.PASSWORD}", "--cli-domain=acme"]
        typed_token = ["--cli-x-auth-token=typedtoken"]
        only_one = "[USE_ERROR]Specify authentication parameters for only one of [{}] in the command."
        cases = [
            ("keys and token", keys + typed_token, only_one.format("AKSK|Token")),
            ("keys and account", keys + account, only_one.format("AKSK|Account")),
            ("account and token", account + typed_token, only_one.format("Account|Token")),
            ("all three", keys + account + typed_token, only_one.format("AKSK|Account|Token")),
            ("a short name counts as its kind", ["--access-key=" + tc.AK, "--secret-key=x"] + typed_token,
             only_one.format("AKSK|Token")),
            ("source profile with keys", ["--cli-source-profile=src", "--cli-agency-domain-name=acme",
                                          "--cli-agency-name=ops"] + keys,
             "[USE_ERROR]You have specified cli-source-profile as the authentication information source of the "
             "delegated party. Do not specify parameters for any of [AKSK|Account|Token] in non-configuration mode."),
        ]
        before = self.config_text()
        for name, typed, message in cases:
            with self.subTest(name):
                self.standin.clear()
                result = self.call(f"--project_id={tc.PROJECT}", *typed)
                self.assertExit(result)
                self.assertIn(message, result.stdout)
                self.standin.assert_no_requests()
                self.assertSecretsHidden([result], [SOURCE_SK, tc.PASSWORD, "typedtoken"], name)
        self.assertEqual(self.config_text(), before)


class KeptCredentialsTest(ReviewCase):
    """Kept temporary credentials end at their expiry, with a minute's margin."""

    def test_expired_kept_credentials_are_fetched_anew(self):
        self.configure("--cli-profile=tk", "--cli-mode=token", "--X-Auth-Token=usertoken", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        self.configure("--cli-profile=ag", "--cli-mode=agency", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        self.configure("--cli-profile=ar", "--cli-mode=AssumeRole", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        cases = [("exchanged token", "tk", "accessTokenResult"), ("agency token", "ag", "accessTokenResult"),
                 ("assumed-role keys", "ar", "stsToken")]
        for name, profile, record in cases:
            with self.subTest(name):
                self.standin.clear()
                self.assertExit(self.call(f"--cli-profile={profile}"))
                self.assertEqual(len(self.identity_requests()), 1, name)
                kept = self.profile_record(profile)["ssoAuth"][record]
                self.assertGreater(int(kept["expiresAt"]), time.time() + 3000, name)
                for secret in ("scoped-", "agtok-", "tmp-secret-", "tmp-sts-"):
                    self.assertNotIn(secret, self.config_text(), name)

                # 30 s left: too close to the end, fetched anew and kept again.
                soon = str(int(time.time()) + 30)
                self.edit_profile(profile, lambda p: p["ssoAuth"][record].update(expiresAt=soon))
                self.assertExit(self.call(f"--cli-profile={profile}"))
                self.assertEqual(len(self.identity_requests()), 2, name)
                renewed = self.profile_record(profile)["ssoAuth"][record]
                self.assertGreater(int(renewed["expiresAt"]), time.time() + 3000, name)

                self.assertExit(self.call(f"--cli-profile={profile}"))
                self.assertEqual(len(self.identity_requests()), 2, name)
                self.assertEqual(len(self.api_requests()), 3, name)


class DomainIdTest(ReviewCase):
    def add_list_things(self):
        """GLB ListThings: an API of a global service taking domain_id in its path."""
        repo = os.path.join(self.sandbox.orvex_dir, "metaRepo", "template", "glb")
        now = int(time.time())
        for lang in ("en", "cn"):
            apis = os.path.join(repo, f"apis_{lang}.json")
            with open(apis) as f:
                listing = json.load(f)
            listing["apiList"]["listthings"] = {"Name": "ListThings", "Versions": ["v1"], "Suggests": {"v1": "list"}}
            with open(apis, "w") as f:
                json.dump(listing, f)
            with open(os.path.join(repo, f"ListThings_{lang}.yaml"), "w") as f:
                json.dump({"Params": [{"Name": ["domain_id"], "Required": True, "Position": "path",
                                       "ParamType": "string", "Usage": "account"}],
                           "Description": "list", "GroupId": "g-r1", "UpdateTime": now, "CLIVersion": "7.3.12",
                           "Request": {"Scheme": "https", "Path": "/v1/{{domain_id}}/things", "Method": "GET",
                                       "Query": "", "Body": None, "HasBodyParams": False, "XApiExplorerAuth": True,
                                       "ContentType": "application/json"}}, f)

    def test_a_missing_domain_id_is_looked_up(self):
        self.add_list_things()
        other = "0123456789abcdef"
        cases = [
            ("one domain", {"domains": [{"id": tc.DOMAIN}]}, f"/v1/{tc.DOMAIN}/things", None),
            ("two domains", {"domains": [{"id": tc.DOMAIN}, {"id": other}]}, None,
             "Failed to obtain account ID. Cause: response body contains multiple domain IDs"),
            ("no domain", {"domains": []}, None, "Failed to obtain account ID. Cause: response body does not contain "
                                                 "a domain ID"),
            ("500", Response(500, {}, "down"), None, "Failed to obtain account ID. Cause: "),
        ]
        for name, answer, path, warning in cases:
            with self.subTest(name):
                self.standin.clear()
                self.standin.route("GET", "/v3/auth/domains", answer, host=tc.IAM)
                result = self.orvex("GLB", "ListThings", "--cli-region=r1", "--cli-profile=src")
                self.assertExit(result)
                [lookup] = self.identity_requests()
                self.assertEqual(lookup.path, "/v3/auth/domains")
                self.assertEqual(oracle.check_aksk(lookup, tc.AK, SOURCE_SK), [], name)
                if path:
                    [api] = self.api_requests()
                    self.assertEqual(api.path, path)
                else:
                    self.assertIn(warning, result.stdout)
                    self.assertIn("The following parameters are required: domain_id", result.stdout)
                    self.assertEqual(self.api_requests(), [])
        # A domain id kept in the profile needs no lookup.
        self.configure("--cli-profile=src", f"--cli-domain-id={other}")
        self.standin.clear()
        self.assertExit(self.orvex("GLB", "ListThings", "--cli-region=r1", "--cli-profile=src"))
        self.assertEqual(self.identity_requests(), [])
        self.assertEqual(self.api_requests()[0].path, f"/v1/{other}/things")


class PlainBodiesTest(ReviewCase):
    """The identity service reads exactly what was typed: backslashes and
    quotes unchanged, the body compact JSON in member order."""

    def test_identity_bodies_carry_the_typed_text(self):
        password = tc.PASSWORD + "<&>"
        token = 'tok\\en"\\\\<x>'
        agency = 'o\\\\ps"'
        cases = [
            ("password", ["--cli-username=alice", f"--cli-password={password}", "--cli-domain=ac\\me"],
             lambda body: body["auth"]["identity"]["password"]["user"],
             {"name": "alice", "password": password, "domain": {"name": "ac\\me"}}),
            ("token to exchange", [f"--cli-x-auth-token={token}"],
             lambda body: body["auth"]["identity"]["token"], {"id": token}),
            ("agency name", ["--cli-agency-domain-name=acme", f"--cli-agency-name={agency}", "--cli-mode=agency",
                             f"--cli-access-key={tc.AK}", f"--cli-secret-key={SOURCE_SK}"],
             lambda body: body["auth"]["identity"]["assume_role"], {"domain_name": "acme", "agency_name": agency}),
        ]
        for name, typed, part, expected in cases:
            with self.subTest(name):
                self.standin.clear()
                self.call(f"--project_id={tc.PROJECT}", *typed)
                [sent] = self.identity_requests()
                text = sent.body.decode("utf-8")
                body = json.loads(text)
                self.assertEqual(part(body), expected, name)
                self.assertEqual(text, compact_json(body), name)


class BadAnswersTest(ReviewCase):
    """A failing identity or metadata service: the system's message, nothing
    stored, and the next command works as before."""

    BAD_IDENTITY = [
        ("401", Response(401, {"Content-Type": "application/json"}, '{"error":"denied"}'), '{"error":"denied"}',
         "401"),
        ("500 without body", Response(500, {}, ""), "API response status code is 500", "500"),
        ("not JSON", Response(502, {"Content-Type": "text/html"}, "<html>bad gateway</html>"),
         "<html>bad gateway</html>", "502"),
        ("2xx without a token", Response(201, {"Content-Type": "application/json"}, "{}"), "{}", "201"),
        ("empty 2xx", Response(200, {}, ""), "API response status code is 200", "200"),
    ]

    def test_password_logins_that_fail(self):
        account = ["--cli-username=alice", "--cli-domain=acme", f"--project_id={tc.PROJECT}"]
        before = self.config_text()
        cases = self.BAD_IDENTITY + [("connection closed", Drop(), "", None)]
        for name, answer, cause, status in cases:
            with self.subTest(name):
                self.standin.clear()
                self.identity.fail_with = answer
                result = self.call(*account, f"--cli-password={tc.PASSWORD}", "--debug")
                self.assertExit(result)
                self.assertRegex(result.stdout, r"\n\[(OPENAPI|NETWORK)_ERROR\]")
                if status:
                    self.assertIn("Authentication failed. Cause: " + cause, result.stdout)
                self.assertIn("Try AK/SK authentication.", result.stdout)
                if status:
                    self.assertIn(f"API response status code is {status}.", result.stdout)
                self.assertEqual(self.api_requests(), [])
                self.assertEqual(self.config_text(), before)
                self.assertSecretsHidden([result], [tc.PASSWORD], name)
        self.identity.fail_with = None
        self.standin.clear()
        self.assertExit(self.call(*account, f"--cli-password={tc.PASSWORD}"))
        self.assertEqual(self.api_requests()[0].header("X-Auth-Token"), f"pwtok-{self.identity.issued}")

    def test_agency_tokens_that_fail(self):
        self.configure("--cli-profile=ag", "--cli-mode=agency", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        before = self.config_text()
        for name, answer, cause, _ in self.BAD_IDENTITY + [("connection closed", Drop(), "", None)]:
            with self.subTest(name):
                self.standin.clear()
                self.identity.fail_with = answer
                result = self.call("--cli-profile=ag")
                self.assertExit(result)
                self.assertRegex(result.stdout, r"^\[(OPENAPI|NETWORK)_ERROR\]")
                if cause:
                    self.assertIn("Authentication failed. Cause: " + cause, result.stdout)
                self.assertEqual(self.api_requests(), [])
                self.assertEqual(self.config_text(), before)
        self.identity.fail_with = None
        self.standin.clear()
        self.assertExit(self.call("--cli-profile=ag"))
        self.assertEqual(self.api_requests()[0].header("X-Auth-Token"), f"agtok-{self.identity.issued}")

    def test_instance_metadata_that_fails(self):
        failed = "Failed to obtain QVM agency credential."
        cases = [
            ("connection closed", Drop(), "Failed to obtain QVM agency credential. Cause: "),
            ("no answer in time", Hang(30), "Failed to obtain QVM agency credential. Cause: "),
            ("500", Response(500, {}, "oops"), "Failed to obtain QVM agency credential. Cause: "),
            ("not JSON", Response(200, {}, "<html/>"), "Failed to obtain QVM agency credential. Cause: "),
            ("empty", Response(200, {}, ""), "Failed to obtain QVM agency credential. Cause: "),
            ("no security token", {"credential": {"access": "A", "secret": "vm-review-secret"}}, failed),
            ("credential not an object", {"credential": "x"}, failed),
            ("security token a number", {"credential": {"access": "A", "secret": "s", "securitytoken": 7}}, failed),
        ]
        before = self.config_text()
        for name, answer, message in cases:
            with self.subTest(name):
                self.standin.clear()
                self.metadata(answer)
                result = self.call(f"--project_id={tc.PROJECT}", "--cli-mode=qvmAgency", timeout=40)
                self.assertExit(result)
                self.assertRegex(result.stdout, r"^\[(OPENAPI|NETWORK|USE)_ERROR\]Failed to obtain QVM")
                self.assertIn(message, result.stdout)
                self.assertEqual([r.method for r in self.standin.requests(host=tc.METADATA)], ["GET"], name)
                self.assertEqual(self.api_requests(), [])
                self.assertEqual(self.config_text(), before)
                self.assertSecretsHidden([result], ["vm-review-secret"], name)
        self.standin.clear()
        self.metadata()
        self.assertExit(self.call(f"--project_id={tc.PROJECT}", "--cli-mode=qvmAgency"))
        [api] = self.api_requests()
        self.assertEqual(oracle.check_aksk(api, "VMAK0000000000000009", "vm-review-secret"), [])


class SecretsHiddenTest(ReviewCase):
    """Every secret of every road, under --debug and --debug --dryrun, on
    screen and in the log file."""

    def test_no_secret_on_screen_in_the_trace_the_dry_run_or_the_log(self):
        self.configure("--cli-profile=ar", "--cli-mode=AssumeRole", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        self.configure("--cli-profile=ag", "--cli-mode=agency", "--cli-agency-domain-name=acme",
                       "--cli-agency-name=ops", "--cli-source-profile=src", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        self.configure("--cli-profile=tk", "--cli-mode=token", "--X-Auth-Token=usertoken", "--cli-region=r1",
                       f"--cli-project-id={tc.PROJECT}")
        self.metadata()
        cases = [
            ("typed keys", [f"--cli-access-key={tc.AK}", f"--cli-secret-key={SOURCE_SK}",
                            "--cli-security-token=typed-sts-value"], [SOURCE_SK, "typed-sts-value"]),
            ("account", ["--cli-username=alice", f"--cli-password={tc.PASSWORD}", "--cli-domain=acme"],
             [tc.PASSWORD, "pwtok-"]),
            ("wrong password", ["--cli-username=alice", "--cli-password=N0tTh3Pa55", "--cli-domain=acme"],
             ["N0tTh3Pa55"]),
            ("typed token", ["--cli-x-auth-token=typedtoken"], ["typedtoken", "scoped-"]),
            ("token profile", ["--cli-profile=tk"], ["usertoken", "scoped-"]),
            ("assumed-role profile", ["--cli-profile=ar"], [SOURCE_SK, "tmp-secret-", "tmp-sts-"]),
            ("agency profile", ["--cli-profile=ag"], [SOURCE_SK, "agtok-"]),
            ("typed agency", ["--cli-agency-domain-name=acme", "--cli-agency-name=ops", "--cli-mode=agency",
                              "--cli-username=alice", f"--cli-password={tc.PASSWORD}", "--cli-domain=acme"],
             [tc.PASSWORD, "pwtok-", "agtok-"]),
            ("instance metadata", ["--cli-mode=qvmAgency"], ["vm-review-secret", "vm-review-sts"]),
        ]
        for name, typed, secrets in cases:
            for mode in (["--debug"], ["--debug", "--dryrun"]):
                with self.subTest(name, mode=mode):
                    result = self.call(f"--project_id={tc.PROJECT}", *typed, *mode)
                    self.assertExit(result)
                    if name != "wrong password":
                        self.assertNotIn("_ERROR]", result.stdout, f"{name} {mode}")
                    self.assertSecretsHidden([result], secrets, f"{name} {mode}")


if __name__ == "__main__":
    unittest.main()
