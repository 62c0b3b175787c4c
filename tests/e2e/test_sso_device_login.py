"""Device-code single sign-on from the user's side, against the stand-ins of
the identity centre: the browser started without a shell whatever the
address holds, the server's poll interval, bodies that carry the typed text
unchanged, the certificate question of `configure sso`, failing answers of
the OIDC endpoints and of the portal, an interrupted sign-in, and kept
temporary credentials that expire."""

import json
import os
import time
import unittest

from harness import Drop, Response

import signature_oracle as oracle
import test_sso as ts
from test_credentials import PROJECT
from test_call_credentials import compact_json

API = "cmp.r1.example.test"


class SsoReviewCase(ts.SsoCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("log", "set", "--level=info"))

    def logged_in(self):
        """A profile s1 with configured names, logged in."""
        self.configure_sso_profile("dev", "reader")
        result = self.login("--cli-profile=s1")
        self.assertIn("SSO login successful.", result.stdout, str(result))
        self.standin.clear()

    def assertSecretsHidden(self, *results):
        shown = self.shown(*results)
        for secret in ts.SECRETS:
            self.assertNotIn(secret, shown, secret)

    def edit_profile(self, change):
        path = os.path.join(self.sandbox.orvex_dir, "config.json")
        with open(path) as f:
            conf = json.load(f)
        change(next(p for p in conf["profiles"] if p["name"] == "s1"))
        with open(path, "w") as f:
            json.dump(conf, f, indent=2)


class BrowserAndPollingTest(SsoReviewCase):
    def test_an_address_with_shell_characters_reaches_the_browser_as_one_argument(self):
        address = ("https://" + ts.PORTAL + "/device?user_code=A;touch${IFS}pwned1&x=$(touch${IFS}pwned2)"
                   "|`touch${IFS}pwned3`'\"\\*")
        self.standin.route("POST", "/v1/device/authorize", {"device_code": "device-code-1",
                                                            "verification_uri_complete": address,
                                                            "expires_in": 600, "interval": 1}, host=ts.OIDC)
        self.configure_sso_profile("dev", "reader")
        result = self.login("--cli-profile=s1")
        self.assertIn("SSO login successful.", result.stdout, str(result))
        with open(self.opened) as f:
            self.assertEqual(f.read(), "1\n" + address + "\n")
        self.assertEqual(sorted(n for n in os.listdir(self.sandbox.work) if n.startswith("pwned")), [])

    def test_the_servers_interval_is_kept_and_grows_on_slow_down(self):
        self.configure_sso_profile("dev", "reader")
        self.centre.interval = 2
        self.centre.token_answers = [{"error": "authorization_pending"}, {"error": "slow_down"},
                                     {"error": "authorization_pending"}, "granted"]
        result = self.login("--cli-profile=s1")
        self.assertIn("SSO login successful.", result.stdout, str(result))
        [authorize] = self.standin.requests(host=ts.OIDC, path="/v1/device/authorize")
        polls = [authorize] + self.standin.requests(host=ts.OIDC, path="/v1/tokens")
        gaps = [b.time - a.time for a, b in zip(polls, polls[1:])]
        self.assertEqual(len(gaps), 4, gaps)
        # 2 s, 2 s, then 7 s for every later try.
        for gap, least in zip(gaps, (2, 2, 7, 7)):
            self.assertGreaterEqual(gap, least - 0.1, gaps)
            self.assertLess(gap, least + 1.5, gaps)


class PlainBodiesAndQuestionsTest(SsoReviewCase):
    def test_sign_in_bodies_carry_the_start_url_unchanged(self):
        start = 'https://start.example.test/a\\b\\\\c"d<e>&f'
        self.assertExit(self.orvex("configure", "set", "--cli-profile=s1", "--cli-mode=SSO",
                                   f"--cli-sso-start-url={start}", "--cli-sso-region=r9", "--cli-region=r1",
                                   "--cli-sso-account-name=dev", "--cli-sso-permission-set-name=reader"))
        result = self.login("--cli-profile=s1")
        self.assertIn("SSO login successful.", result.stdout, str(result))
        for path, member in [("/v1/clients", None), ("/v1/device/authorize", "start_url"),
                             ("/v1/tokens", "redirect_uri")]:
            with self.subTest(path):
                sent = self.standin.requests(host=ts.OIDC, path=path)[0]
                text = sent.body.decode("utf-8")
                body = json.loads(text)
                self.assertEqual(text, compact_json(body))
                if member:
                    self.assertEqual(body[member], start)

    def test_skipping_certificate_checks_is_stored_only_after_a_yes(self):
        self.configure_sso_profile("dev", "reader")
        for answer, stored in [("n", "false"), ("y", "true"), ("n", "false")]:
            with self.subTest(answer=answer):
                result = self.login("--cli-profile=s1", "--cli-skip-secure-verify=true", stdin=answer + "\n")
                self.assertIn("Certificate verification will not be performed", result.stdout)
                self.assertIn("SSO login successful.", result.stdout, str(result))
                self.assertEqual(self.profile()["skipSecureVerify"], stored)


class FailingSignInTest(SsoReviewCase):
    """A failed sign-in keeps no login state, and a new one works."""

    def assertNotLoggedIn(self, result, cause):
        self.assertIn("SSO login failed. Cause: " + cause, result.stdout)
        self.assertNotIn("SSO login successful.", result.stdout)
        auth = self.profile().get("ssoAuth", {})
        for record in ("accessTokenResult", "accountId", "agencyUrn", "stsToken"):
            self.assertNotIn(record, auth)
        self.assertSecretsHidden(result)

    def test_bad_answers_of_the_oidc_endpoints(self):
        self.configure_sso_profile("dev", "reader")
        cases = [
            ("/v1/clients", Response(500, {}, "boom"), "API response body: boom"),
            ("/v1/clients", Response(200, {}, ""), ""),
            ("/v1/clients", Response(200, {"Content-Type": "application/json"}, "not json"), ""),
            ("/v1/clients", {"client_info": {"client_id": "c", "client_secret": "s", "client_secret_expires_at": 0}},
             "Response body has no client_secret_expires_at."),
            ("/v1/clients", Drop(), ""),
            ("/v1/device/authorize", {"device_code": "d", "expires_in": 600},
             "Response body has no verification_uri_complete."),
            ("/v1/device/authorize", Response(401, {}, '{"error":"invalid_client"}'),
             'API response body: {"error":"invalid_client"}'),
            ("/v1/tokens", {"token_info": {"access_token": "access-token-1"}}, "Response body has no expires_in."),
            ("/v1/tokens", Response(400, {}, ""), "The response body is empty."),
            ("/v1/tokens", Response(400, {}, "<html>"), ""),
            ("/v1/tokens", Response(400, {"Content-Type": "application/json"}, '{"error":"invalid_grant"}'),
             '{"error":"invalid_grant"}'),
        ]
        for path, answer, cause in cases:
            with self.subTest(path=path, cause=cause or repr(answer)):
                self.standin.route("POST", path, answer, host=ts.OIDC)
                result = self.login("--cli-profile=s1")
                self.centre.install(self.standin)  # the newest routes answer well again
                self.assertNotLoggedIn(result, cause)
        again = self.login("--cli-profile=s1")
        self.assertIn("SSO login successful.", again.stdout, str(again))

    def test_bad_answers_of_the_portal_at_sign_in(self):
        self.configure_sso_profile()
        cases = [
            ("/v1/assigned-accounts", Response(500, {}, "down"), "API response body: down"),
            ("/v1/assigned-accounts", {"account_list": []}, "Response body has no account message."),
            ("/v1/assigned-accounts", {"account_list": ["dev"]}, "Accounts message not map type."),
            ("/v1/assigned-agencies", {"agency_list": [{"permission_set_name": "admin"}]},
             "After parsing the response body has no permission set message."),
        ]
        for path, answer, cause in cases:
            with self.subTest(path=path, cause=cause):
                self.standin.route("GET", path, answer, host=ts.PORTAL)
                result = self.login("--cli-profile=s1", stdin="1\n1\n")
                self.centre.install(self.standin)
                self.assertNotLoggedIn(result, cause)
        again = self.login("--cli-profile=s1", stdin="1\n1\n")
        self.assertIn("SSO login successful.", again.stdout, str(again))

    def test_an_interrupted_choice_on_a_terminal(self):
        self.configure_sso_profile()
        before = self.config_text()
        term = self.terminal("configure", "sso", "--cli-profile=s1", env=self.env(), timeout=30)
        term.expect_exact("Choose account name:")
        term.expect_exact("or a name: ")
        term.send_control("c")
        term.wait_exit()
        self.assertNotIn("SSO login successful.", term.output)
        self.assertEqual(self.config_text(), before)
        self.assertNotIn("access-token-1", term.output)
        again = self.login("--cli-profile=s1", stdin="dev\nreader\n")
        self.assertIn("SSO login successful.", again.stdout, str(again))

    def test_end_of_input_at_the_first_question_changes_nothing(self):
        before = self.config_text()
        for stdin in ["", "s1\n", "s1\n" + ts.START_URL + "\n"]:
            with self.subTest(stdin=stdin):
                result = self.login(stdin=stdin)
                self.assertNotIn("SSO login successful.", result.stdout)
                self.assertNotIn("_ERROR]", result.stdout)
                self.assertEqual(self.config_text(), before)
                self.assertEqual(self.standin.requests(host=ts.OIDC), [])
        self.assertExit(self.orvex("CMP", "ListServers", "--cli-region=r1", f"--project_id={PROJECT}"))
        self.assertEqual(len(self.standin.requests(host=API)), 1)


class TemporaryCredentialsTest(SsoReviewCase):
    def test_bad_portal_answers_at_a_call_keep_the_profile_and_the_next_call_works(self):
        self.logged_in()
        before = self.config_text()
        cases = [
            (Response(500, {}, "portal down"), "API response body: portal down"),
            (Response(200, {}, "<html/>"), ""),
            (Response(200, {}, ""), ""),
            ({"agency_credentials": "x"}, "Agency credential message not map type."),
            ({"agency_credentials": {"access_key_id": "STSAK", "secret_access_key": "sts-secret-1",
                                     "expiration": int(time.time()) + 900}}, "Response body has no session_token."),
            ({"agency_credentials": {"access_key_id": "STSAK", "secret_access_key": "sts-secret-1",
                                     "session_token": "sts-token-1", "expiration": 0}},
             "Response body has no expiration."),
            (Drop(), ""),
        ]
        for answer, cause in cases:
            with self.subTest(cause=cause or repr(answer)):
                self.standin.clear()
                self.standin.route("GET", "/v1/credentials", answer, host=ts.PORTAL)
                result = self.call("--debug")
                self.assertExit(result)
                self.assertIn("SSO login failed. Cause: " + cause, result.stdout)
                self.assertEqual(self.standin.requests(host=API), [])
                self.assertEqual(self.config_text(), before)
                self.assertSecretsHidden(result)
        self.standin.clear()
        self.standin.route("GET", "/v1/credentials", self.centre.credentials, host=ts.PORTAL)
        result = self.call()
        self.assertExit(result)
        [api] = self.standin.requests(host=API)
        n = self.centre.sts_issued
        self.assertEqual(oracle.check_aksk(api, f"STSAK00000000000000{n}", f"sts-secret-{n}"), [])

    def test_credentials_longer_than_a_typed_option_may_be_are_refused_and_nothing_is_stored(self):
        self.logged_in()
        before = self.config_text()

        def answer(ak="STSAK000000000000009", sk="sts-secret-9", token="sts-token-9"):
            return {"agency_credentials": {"access_key_id": ak, "secret_access_key": sk, "session_token": token,
                                           "expiration": int(time.time()) + 900}}

        # The limits of --cli-access-key, --cli-secret-key and --cli-security-token.
        cases = [
            (answer(token="t" * 5_000_000), "session_token cannot exceed 12744 characters."),
            (answer(token="t" * 12745), "session_token cannot exceed 12744 characters."),
            (answer(ak="A" * 21), "access_key_id cannot exceed 20 characters."),
            (answer(sk="s" * 41), "secret_access_key cannot exceed 40 characters."),
        ]
        for body, cause in cases:
            with self.subTest(cause=cause, size=len(json.dumps(body))):
                self.standin.clear()
                self.standin.route("GET", "/v1/credentials", body, host=ts.PORTAL)
                result = self.call()
                self.assertExit(result)
                self.assertEqual(result.stdout.splitlines()[0], "[OPENAPI_ERROR]SSO login failed. Cause: " + cause)
                self.assertEqual(self.standin.requests(host=API), [])
                self.assertEqual(self.config_text(), before)
        # Every profile still reads, and a token at the limit is kept and sent.
        self.assertIn('"name": "other"', self.orvex("configure", "list").stdout)
        self.standin.clear()
        self.standin.route("GET", "/v1/credentials", answer(token="t" * 12744), host=ts.PORTAL)
        self.assertExit(self.call())
        [api] = self.standin.requests(host=API)
        self.assertEqual(api.header("X-Security-Token"), "t" * 12744)
        self.assertIn("stsToken", self.profile()["ssoAuth"])

    def test_kept_credentials_are_fetched_anew_at_their_expiry(self):
        self.logged_in()
        self.assertExit(self.call())
        self.assertEqual(len(self.portal("/v1/credentials")), 1)
        # The expiry second itself: the kept credentials are spent.
        now = str(int(time.time()))
        self.edit_profile(lambda p: p["ssoAuth"]["stsToken"].update(expiresAt=now))
        self.assertExit(self.call())
        self.assertEqual(len(self.portal("/v1/credentials")), 2)
        api = self.standin.requests(host=API)[-1]
        self.assertEqual(oracle.check_aksk(api, "STSAK000000000000002", "sts-secret-2"), [])
        self.assertGreater(int(self.profile()["ssoAuth"]["stsToken"]["expiresAt"]), time.time() + 800)
        self.assertNotIn("sts-secret-2", self.config_text())

    def test_an_expired_login_asks_for_a_new_one(self):
        self.logged_in()
        soon = str(int(time.time()) + 59)
        self.edit_profile(lambda p: p["ssoAuth"]["accessTokenResult"].update(expiresAt=soon))
        before = self.config_text()
        result = self.call()
        self.assertIn("SSO login authentication info has expired. Run `orvex configure sso --cli-profile=s1` to "
                      "log in again.", result.stdout)
        self.assertEqual(self.standin.requests(), [])
        self.assertEqual(self.config_text(), before)

    def test_dry_run_and_trace_show_no_sso_secret(self):
        self.logged_in()
        results = [self.call("--debug", "--dryrun"), self.call("--debug"), self.call("--dryrun")]
        for result in results:
            self.assertExit(result)
            self.assertNotIn("_ERROR]", result.stdout)
        self.assertIn("X-Security-Token", results[0].stdout)
        self.assertSecretsHidden(*results)


if __name__ == "__main__":
    unittest.main()
