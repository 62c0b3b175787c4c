"""Device-code single sign-on end to end: `configure sso` against stand-ins of
the identity centre's OIDC endpoints (RFC 8628) and its portal, the browser
started without a shell, the account and permission-set choice on piped
input and on a terminal, and service calls signed with the temporary
credentials the portal hands out."""

import glob
import json
import os
import re
import time
import unittest
import urllib.parse

from harness import OrvexTestCase, Response

import signature_oracle as oracle
from test_credentials import PROJECT, lay_out_metadata

OIDC = "identitycenter.r9.ostrelsky.example"
PORTAL = "portal.ostrelsky.example"
START_URL = "https://start.example.test/acme"
VERIFY = "https://" + PORTAL + "/login.html#/device?user_code=WXYZ"
SECRETS = ("client-secret-1", "device-code-1", "access-token-1", "sts-secret-1", "sts-token-1")


def json_response(status, obj):
    return Response(status, {"Content-Type": "application/json"}, json.dumps(obj))


class IdentityCentre:
    """The OIDC endpoints and the portal; `token_answers` are given in turn to
    the token requests (the last repeating)."""

    def __init__(self):
        self.token_answers = [{"error": "authorization_pending"}, "granted"]
        self.interval = 1
        self.expires_in = 600
        self.sts_issued = 0

    def clients(self, req):
        return {"client_info": {"client_id": "client-1", "client_secret": "client-secret-1",
                                "client_secret_expires_at": int(time.time()) + 86400 * 90}}

    def authorize(self, req):
        body = {"device_code": "device-code-1", "verification_uri_complete": VERIFY, "expires_in": self.expires_in}
        if self.interval:
            body["interval"] = self.interval
        return body

    def tokens(self, req):
        answer = self.token_answers[0] if len(self.token_answers) == 1 else self.token_answers.pop(0)
        if answer == "granted":
            return {"token_info": {"access_token": "access-token-1", "expires_in": int(time.time()) + 3600}}
        return json_response(400, answer)

    def authorized(self, req):
        return req.header("Access-Token") == "access-token-1"

    def accounts(self, req):
        if not self.authorized(req):
            return json_response(401, {"error": "bad token"})
        return {"account_list": [{"account_name": "dev", "account_id": "acc-dev"},
                                 {"account_name": "prod", "account_id": "acc-prod"}]}

    def agencies(self, req):
        if not self.authorized(req):
            return json_response(401, {"error": "bad token"})
        return {"agency_list": [{"permission_set_name": "admin", "agency_urn": "urn:agency:admin"},
                                {"permission_set_name": "reader", "agency_urn": "urn:agency:reader"}]}

    def credentials(self, req):
        if not self.authorized(req):
            return json_response(401, {"error": "bad token"})
        self.sts_issued += 1
        return {"agency_credentials": {"access_key_id": "STSAK00000000000000" + str(self.sts_issued),
                                       "secret_access_key": f"sts-secret-{self.sts_issued}",
                                       "session_token": f"sts-token-{self.sts_issued}",
                                       "expiration": int(time.time()) + 900}}

    def install(self, standin):
        standin.route("POST", "/v1/clients", self.clients, host=OIDC)
        standin.route("POST", "/v1/device/authorize", self.authorize, host=OIDC)
        standin.route("POST", "/v1/tokens", self.tokens, host=OIDC)
        standin.route("GET", "/v1/assigned-accounts", self.accounts, host=PORTAL)
        standin.route("GET", "/v1/assigned-agencies", self.agencies, host=PORTAL)
        standin.route("GET", "/v1/credentials", self.credentials, host=PORTAL)


class SsoCase(OrvexTestCase):
    timeout = 60

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.standin.route("GET", re.compile(r"/v1/[^/]+/servers"), {"servers": []},
                          host=re.compile(r"cmp\.r[12]\.example\.test"))

    def setUp(self):
        super().setUp()
        self.centre = IdentityCentre()
        self.centre.install(self.standin)
        lay_out_metadata(self.sandbox.orvex_dir)
        # A browser that records how it was started.
        self.opened = self.sandbox.work_path("opened.txt")
        self.browser = self.sandbox.write("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '"
                                          + self.opened + "'\n", mode=0o700)
        result = self.orvex("configure", "set", "--cli-profile=other", "--cli-mode=AKSK",
                            "--cli-access-key=AKOTHER0000000000001", "--cli-secret-key=sk",
                            "--cli-agree-privacy-statement=true")
        self.assertExit(result)

    def env(self, **extra):
        env = {"BROWSER": self.browser, "DISPLAY": None, "WAYLAND_DISPLAY": None}
        env.update(extra)
        return env

    def configure_sso_profile(self, account="", permission_set=""):
        args = ["configure", "set", "--cli-profile=s1", "--cli-mode=SSO", f"--cli-sso-start-url={START_URL}",
                "--cli-sso-region=r9", "--cli-region=r1"]
        if account:
            args.append(f"--cli-sso-account-name={account}")
        if permission_set:
            args.append(f"--cli-sso-permission-set-name={permission_set}")
        self.assertExit(self.orvex(*args))

    def login(self, *args, stdin=None, env=None):
        return self.orvex("configure", "sso", *args, stdin=stdin, env=env or self.env())

    def profile(self, name="s1"):
        with open(os.path.join(self.sandbox.orvex_dir, "config.json")) as f:
            conf = json.load(f)
        return next(p for p in conf["profiles"] if p["name"] == name)

    def config_text(self):
        with open(os.path.join(self.sandbox.orvex_dir, "config.json")) as f:
            return f.read()

    def shown(self, *results):
        text = "".join(r.stdout + r.stderr for r in results)
        for path in glob.glob(os.path.join(self.sandbox.orvex_dir, "log", "*")):
            with open(path, errors="replace") as f:
                text += f.read()
        return text

    def call(self, *args):
        return self.orvex("CMP", "ListServers", "--cli-region=r1", "--cli-profile=s1", f"--project_id={PROJECT}",
                          *args)

    def portal(self, path):
        return self.standin.requests(host=PORTAL, path=path)


class LoginTest(SsoCase):
    def test_piped_login_then_calls_signed_with_kept_credentials(self):
        answers = "s1\n" + START_URL + "\nr9\nr1\n2\nadmin\n"
        result = self.login("--debug", stdin=answers)
        self.assertExit(result)
        self.assertIn("SSO login successful.", result.stdout, str(result))
        self.assertIn("Choose account name:", result.stdout)

        # The browser was run directly, the address its only argument.
        with open(self.opened) as f:
            self.assertEqual(f.read(), "1\n" + VERIFY.replace("login.html#", "login.html?locale=en-us#") + "\n")
        [register] = self.standin.requests(host=OIDC, path="/v1/clients")
        self.assertEqual(register.json()["grant_types"], ["urn:ietf:params:oauth:grant-type:device_code"])
        [authorize] = self.standin.requests(host=OIDC, path="/v1/device/authorize")
        self.assertEqual(authorize.json(), {"client_id": "client-1", "client_secret": "client-secret-1",
                                            "start_url": START_URL})
        polls = self.standin.requests(host=OIDC, path="/v1/tokens")
        self.assertEqual(len(polls), 2)
        self.assertEqual(polls[0].json()["device_code"], "device-code-1")

        p = self.profile()
        auth = p["ssoAuth"]
        self.assertEqual(auth["accountId"], "acc-prod")
        self.assertEqual(auth["agencyUrn"], "urn:agency:admin")
        self.assertNotIn("stsToken", auth)
        self.assertNotIn("access-token-1", self.config_text())
        self.assertNotIn("client-secret-1", self.config_text())

        first = self.call("--debug")
        self.assertExit(first)
        [creds] = self.portal("/v1/credentials")
        self.assertEqual(creds.query, [("target_account_id", "acc-prod"), ("agency_urn", "urn:agency:admin")])
        [api] = self.standin.requests(host="cmp.r1.example.test")
        self.assertEqual(oracle.check_aksk(api, "STSAK000000000000001", "sts-secret-1"), [])
        self.assertEqual(api.header("X-Security-Token"), "sts-token-1")
        kept = self.config_text()
        self.assertNotIn("sts-secret-1", kept)

        second = self.call()
        self.assertExit(second)
        self.assertEqual(len(self.portal("/v1/credentials")), 1, "kept credentials need no portal request")
        self.assertEqual(self.config_text(), kept)
        for secret in SECRETS:
            self.assertNotIn(secret, self.shown(result, first, second), secret)

    def test_account_choice_on_a_terminal(self):
        self.configure_sso_profile()
        term = self.terminal("configure", "sso", "--cli-profile=s1", env=self.env(), timeout=30)
        term.expect_exact("Choose account name:")
        term.expect_exact("or a name: ")
        term.sendline("dev")
        term.expect_exact("Choose permission set name:")
        term.expect_exact("or a name: ")
        term.sendline("2")
        term.expect_exact("SSO login successful.")
        self.assertEqual(term.wait_exit(), 0)
        auth = self.profile()["ssoAuth"]
        self.assertEqual((auth["accountId"], auth["agencyUrn"]), ("acc-dev", "urn:agency:reader"))

    def test_configured_names_need_no_question_and_logout_forgets_the_login(self):
        self.configure_sso_profile("dev", "reader")
        result = self.login("--cli-profile=s1")
        self.assertExit(result)
        self.assertNotIn("Choose", result.stdout)
        self.assertIn("accessTokenResult", self.profile()["ssoAuth"])

        out = self.orvex("configure", "sso", "--cli-operate=logout", "--cli-profile=s1")
        self.assertExit(out)
        self.assertIn("SSO logout successful.", out.stdout)
        auth = self.profile().get("ssoAuth", {})
        self.assertNotIn("accessTokenResult", auth)
        self.assertEqual(auth.get("clientIdAndSecret", {}).get("clientId"), "client-1")  # still usable

    def test_without_a_browser_the_address_is_printed(self):
        self.configure_sso_profile("dev", "reader")
        result = self.login("--cli-profile=s1", env=self.env(BROWSER=None))
        self.assertExit(result)
        self.assertIn("Access this link in your browser for login.", result.stdout)
        self.assertIn("https://portal.ostrelsky.example/login.html?locale=en-us#/device?user_code=WXYZ",
                      result.stdout)
        self.assertFalse(os.path.exists(self.opened))
        self.assertIn("SSO login successful.", result.stdout)


class PollingTest(SsoCase):
    def test_slow_down_grows_the_interval(self):
        self.configure_sso_profile("dev", "reader")
        self.centre.token_answers = [{"error": "slow_down"}, "granted"]
        self.assertExit(self.login("--cli-profile=s1"))
        polls = self.standin.requests(host=OIDC, path="/v1/tokens")
        self.assertEqual(len(polls), 2)
        self.assertGreaterEqual(polls[1].time - polls[0].time, 5.5)

    def test_refused_logins_store_nothing(self):
        self.configure_sso_profile("dev", "reader")
        for name, answer, text in [
                ("cancelled", {"error": "access_denied"}, "SSO login failed. Cause: Authorization canceled."),
                ("expired code", {"error": "expired_token"}, "SSO login failed. Cause: Login timed out."),
                ("service code", {"error_code": "IIC.1613"}, "SSO login failed. Cause: Authorization canceled."),
                ("unknown error", {"error_code": "IIC.9"}, 'SSO login failed. Cause: {"error_code": "IIC.9"}')]:
            with self.subTest(name):
                self.centre.token_answers = [answer]
                result = self.login("--cli-profile=s1")
                self.assertExit(result)
                self.assertIn(text, result.stdout)
                self.assertNotIn("SSO login successful.", result.stdout)
                self.assertNotIn("accessTokenResult", self.profile().get("ssoAuth", {}))
        call = self.call()
        self.assertExit(call)
        self.assertIn("Profile s1 does not contain authentication info. Run `orvex configure sso --cli-profile=s1`",
                      call.stdout)
        self.assertEqual(self.standin.requests(host="cmp.r1.example.test"), [])

    def test_polling_stops_at_the_codes_expiry(self):
        self.configure_sso_profile("dev", "reader")
        self.centre.token_answers = [{"error": "authorization_pending"}]
        self.centre.expires_in = 3
        self.centre.interval = 2
        result = self.login("--cli-profile=s1")
        self.assertExit(result)
        self.assertIn("SSO login failed. Cause: Login timed out.", result.stdout)
        polls = self.standin.requests(host=OIDC, path="/v1/tokens")
        self.assertEqual(len(polls), 1)

    def test_end_of_input_at_the_choice_then_a_new_login_works(self):
        answers = "s1\n" + START_URL + "\nr9\nr1\n"
        result = self.login(stdin=answers)
        self.assertExit(result)
        self.assertNotIn("SSO login successful.", result.stdout)
        self.assertNotIn("accessTokenResult", self.profile().get("ssoAuth", {}))
        self.assertIn("orvex configure sso --cli-profile=s1", result.stdout)
        again = self.login("--cli-profile=s1", stdin="1\n1\n")
        self.assertExit(again)
        self.assertIn("SSO login successful.", again.stdout)


if __name__ == "__main__":
    unittest.main()
