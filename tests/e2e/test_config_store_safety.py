"""More of the configuration store through the real program: the exact file
layout, modes under any umask and the size caps; secrets kept out of the
screen, the log and the debug trace; the old layout and the cipher switches
against the independent reader; secure deletion; the init dialogue through
a pipe; one message per bad option value with the files left as they were;
the privacy question before any network use; the yearly renewal; help pages
in both dictionaries; saves under a file-size limit."""
import json
import os
import re
import threading
import time
import unittest

from harness.runner import orvex_binary, run_program

from config_oracle import ALPHABET, Store
from test_configure import CLI, READ_FAILED, SET_OK, ConfigureCase, mode

FIVE_MIB = 5 * 1024 * 1024
CONFIG_KEYS = ["cryptKey", "crypter", "nonce", "localDea", "authEncrypt", "language", "offline", "agreePrivacy",
               "warning", "current", "profiles"]
PROFILE_KEYS = ["name", "mode", "accessKeyId", "secretAccessKey", "securityToken", "xAuthToken", "expiresAt", "region",
                "projectId", "domainId", "skipSecureVerify", "readTimeout", "connectTimeout", "retryCount",
                "agencyDomainId", "agencyDomainName", "agencyName", "sourceProfile", "customParam", "ssoParam",
                "ssoAuth", "authType"]


def in_order(keys, order):
    """`keys` keep the relative order of `order` and hold nothing else."""
    return [k for k in order if k in keys] == list(keys)


class Case(ConfigureCase):
    """ConfigureCase (a store, `set`, `configured`) with the helpers below."""

    def conf(self):
        return json.loads(self.store.read_raw())

    def snapshot(self):
        """Every file under the client's folder except the log, by relative path."""
        out = {}
        for folder, subfolders, files in os.walk(self.sandbox.orvex_dir):
            subfolders[:] = [d for d in subfolders if d != "log"]
            for name in files:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    out[os.path.relpath(path, self.sandbox.orvex_dir)] = f.read()
        return out

    def under(self, shell, *args, stdin=None, sandbox=None):
        """Runs the program behind a shell prefix such as 'umask 0' or 'ulimit -f 0'."""
        return run_program(["/bin/bash", "-c", shell + '; exec "$0" "$@"', orvex_binary(), *args],
                           sandbox=sandbox or self.sandbox, stdin=stdin)

    def age_key_store(self, days):
        path = self.store.path("cipher.json")
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        data["createTime"] = int(time.time()) - days * 86400
        os.chmod(path, 0o600)
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(data, indent="\t"))
        os.chmod(path, 0o400)
        return data

    def add_custom(self, name, value, encrypt, profile=None):
        args = ["--cli-custom=true"] + ([f"--cli-profile={profile}"] if profile else [])
        answers = ("" if profile else "y\n") + f"{name}\n{'y' if encrypt else 'n'}\n{value}\n"
        r = self.set(*args, stdin=answers)
        self.assertIn("Custom parameter saved.", r.stdout)

    def write_sso_profile(self, name="sso"):
        """Adds an SSO profile with every cached value stored encrypted, as a login leaves it."""
        conf = self.conf()
        enc = lambda v: self.store.encrypt(v, conf)
        far = str(int(time.time()) + 86400)
        conf["profiles"].append({
            "name": name, "mode": "SSO", "accessKeyId": "", "secretAccessKey": "", "securityToken": "",
            "region": "r1", "projectId": "", "domainId": "", "skipSecureVerify": "false", "readTimeout": 10,
            "connectTimeout": 5, "retryCount": 0,
            "ssoParam": {"startUrl": "https://start.example.test", "ssoRegion": "r1", "accountName": "acc",
                         "permissionSetName": "ps"},
            "ssoAuth": {"clientIdAndSecret": {"clientId": "client-1", "clientSecret": enc("CLIENTSECRET1"),
                                              "expiresAt": far},
                        "accessTokenResult": {"accessToken": enc("ACCESSTOKEN1"), "expiresAt": far},
                        "accountId": "a1", "agencyUrn": "urn:1",
                        "stsToken": {"accessKeyId": enc("STSAK1"), "secretAccessKey": enc("STSSK1"),
                                     "securityToken": enc("STSTOKEN1"), "expiresAt": far}},
        })
        self.store.write_conf(conf)

    def stored_secrets(self):
        """Every stored secret of the store in plain text, read by the independent reader."""
        conf = self.conf()
        plain_mode = conf.get("authEncrypt") == "false"
        open_auth = (lambda v: v) if plain_mode else (lambda v: self.store.decrypt(v, conf) if v else "")
        out = {}
        for p in conf["profiles"]:
            n = p["name"]
            for key in ["accessKeyId", "secretAccessKey", "securityToken", "xAuthToken"]:
                if p.get(key):
                    out[f"{n}.{key}"] = open_auth(p[key])
            for key, cv in (p.get("customParam") or {}).items():
                out[f"{n}.custom.{key}"] = self.store.decrypt(cv["value"], conf) if cv["isEncrypted"] else cv["value"]
            auth = p.get("ssoAuth") or {}
            if auth.get("clientIdAndSecret"):
                out[f"{n}.clientSecret"] = self.store.decrypt(auth["clientIdAndSecret"]["clientSecret"], conf)
            if auth.get("accessTokenResult"):
                out[f"{n}.accessToken"] = open_auth(auth["accessTokenResult"]["accessToken"])
            for key in ["accessKeyId", "secretAccessKey", "securityToken"]:
                if auth.get("stsToken"):
                    out[f"{n}.sts.{key}"] = open_auth(auth["stsToken"][key])
        return out

    def many_secrets(self):
        """A store with every kind of stored secret: AK/SK with a security
        token, a token profile, encrypted and plain custom values, an SSO
        profile after a login."""
        self.configured("AKEXAMPLE0001", "SKEXAMPLE0001", "--cli-security-token=STEXAMPLE001")
        self.assertExit(self.set("--cli-profile=tok", "--cli-x-auth-token=TOKENEXAMPLE1"), 0)
        self.add_custom("hidden", "CUSTOMSECRET1", True, profile="default")
        self.add_custom("shown", "plain-value", False, profile="default")
        self.write_sso_profile()
        secrets = self.stored_secrets()
        self.assertEqual(secrets, {
            "default.accessKeyId": "AKEXAMPLE0001", "default.secretAccessKey": "SKEXAMPLE0001",
            "default.securityToken": "STEXAMPLE001", "default.custom.hidden": "CUSTOMSECRET1",
            "default.custom.shown": "plain-value", "tok.xAuthToken": "TOKENEXAMPLE1",
            "sso.clientSecret": "CLIENTSECRET1", "sso.accessToken": "ACCESSTOKEN1",
            "sso.sts.accessKeyId": "STSAK1", "sso.sts.secretAccessKey": "STSSK1", "sso.sts.securityToken": "STSTOKEN1"})
        return secrets


class FileLayoutTest(Case):
    def test_files_keep_key_order_tabs_escapes_and_no_final_line_end(self):
        self.configured("AKEXAMPLE0001", "SKEXAMPLE0001", "--cli-security-token=ST1")
        self.assertExit(self.set("--cli-profile=a<b>&c", "--cli-agency-name=agency", "--cli-agency-domain-name=dom",
                                 "--cli-source-profile=default", "--cli-region=<&>"), 0)
        self.add_custom("k", "v<>&", False, profile="a<b>&c")
        raw = self.store.read_raw()
        conf = json.loads(raw)
        self.assertFalse(raw.endswith("\n"))
        for line in raw.split("\n")[1:-1]:
            self.assertRegex(line, r"^\t+[^\s]", "one tab per level, nothing else")
        for plain in "<>&":
            self.assertNotIn(plain, raw)
        self.assertIn('"name": "a\\u003cb\\u003e\\u0026c"', raw)
        self.assertIn('"value": "v\\u003c\\u003e\\u0026"', raw)
        self.assertTrue(in_order(list(conf), CONFIG_KEYS), list(conf))
        for p in conf["profiles"]:
            self.assertTrue(in_order(list(p), PROFILE_KEYS), list(p))
            self.assertEqual(p["skipSecureVerify"], "false")
        for key in ["authEncrypt", "offline", "agreePrivacy", "warning"]:
            self.assertIn(conf[key], ["true", "false"], key)
        agency = conf["profiles"][1]
        self.assertEqual((agency["mode"], agency["region"], agency["customParam"]),
                         ("AssumeRole", "<&>", {"k": {"value": "v<>&", "isEncrypted": False}}))
        self.assertEqual(list(agency["customParam"]["k"]), ["value", "isEncrypted"])
        # The key store: createTime then cryptComponent, three 8/8 paths, 72-character components.
        with open(self.store.path("cipher.json"), encoding="utf-8") as f:
            cipher_raw = f.read()
        self.assertRegex(cipher_raw, r'^\{\n\t"createTime": \d+,\n\t"cryptComponent": "[^"]+"\n\}$')
        cipher = json.loads(cipher_raw)
        self.assertLess(abs(cipher["createTime"] - time.time()), 600)
        pieces = cipher["cryptComponent"].split(";")
        self.assertEqual(len(pieces), 3)
        for piece in pieces:
            self.assertRegex(piece, r"^[0-9A-Za-z]{8}/[0-9A-Za-z]{8}$")
            with open(self.store.path("root", piece), encoding="utf-8") as f:
                component = f.read()
            self.assertEqual(len(component), 72)
            self.assertTrue(set(component) <= set(ALPHABET))

    def test_modes_hold_under_umask_0_and_077(self):
        for umask in ["0", "077"]:
            with self.subTest(umask=umask):
                sandbox = self.new_sandbox()
                # An agreement kept in the time record: the run creates the
                # configuration and rewrites the record.
                sandbox.write(os.path.join(sandbox.orvex_dir, "timeRecord.json"),
                              json.dumps({"prompt_update": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
                                          "prompt_network": "2024-01-01T00:00:00Z"}))
                os.chmod(sandbox.orvex_dir, 0o755)
                r = self.under(f"umask {umask}", "version", sandbox=sandbox)
                self.assertIn("Current Parvex version", r.stdout)
                for args in [("configure", "set", "--cli-access-key=AK", "--cli-secret-key=SK"),
                             ("log", "set", "--level=info")]:
                    self.assertIn(SET_OK, self.under(f"umask {umask}", *args, sandbox=sandbox).stdout)
                with open(os.path.join(sandbox.orvex_dir, "timeRecord.json"), encoding="utf-8") as f:
                    record = f.read()
                self.assertNotIn("\n", record)
                self.assertIn('"prompt_network":"0001-01-01T00:00:00Z"', record)
                expected = {"config.json": 0o600, "cipher.json": 0o400, "logConfig.json": 0o600,
                            "timeRecord.json": 0o600, "config.lock": 0o600}
                seen = set()
                for folder, subfolders, files in os.walk(sandbox.orvex_dir):
                    if folder != sandbox.orvex_dir:
                        self.assertEqual(mode(folder), 0o700, folder)
                    for name in files:
                        path = os.path.join(folder, name)
                        if os.path.dirname(path) == sandbox.orvex_dir:
                            seen.add(name)
                            self.assertEqual(mode(path), expected[name], name)
                        elif "root" in os.path.relpath(path, sandbox.orvex_dir).split(os.sep):
                            self.assertEqual(mode(path), 0o400, path)
                        else:
                            self.assertEqual(mode(path), 0o600, path)
                self.assertEqual(seen, set(expected))

    def test_files_of_five_mebibytes_are_read_and_one_byte_more_refused(self):
        self.configured()
        self.assertIn(SET_OK, self.orvex("log", "set", "--level=warning").stdout)
        cases = [("config.json", ("configure", "test"), "The configuration file has the correct format."),
                 ("logConfig.json", ("log", "show"), '"logLevel": "warning"')]
        for name, args, ok in cases:
            path = self.store.path(name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for size, readable in [(FIVE_MIB, True), (FIVE_MIB + 1, False)]:
                with self.subTest(file=name, size=size):
                    padded = text[:-1] + " " * (size - len(text.encode())) + text[-1]
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(padded)
                    r = self.orvex(*args)
                    if readable:
                        self.assertIn(ok, r.stdout)
                    else:
                        self.assertTrue(r.stdout.startswith("[USE_ERROR]"), r.stdout)
                        self.assertIn(f"Failed to read file {path}. Cause: File size exceeds 5 MB.", r.stdout)
                        # Not even configure rewrites it.
                        self.assertNotIn(SET_OK, self.set("--cli-region=r2").stdout)
                    with open(path, encoding="utf-8") as f:
                        self.assertEqual(f.read(), padded)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)


class SecretsTest(Case):
    SECRETS = ["AKSECRET00001", "SKSECRET00001", "STSECRET0001", "TOKSECRET001", "CUSTSECRET01", "SKSECRET00002"]

    def test_secrets_stay_out_of_the_screen_the_log_and_the_debug_trace(self):
        self.assertIn(SET_OK, self.set("--cli-agree-privacy-statement=true", "--cli-profile=q",
                                       "--cli-mode=qvmAgency").stdout)
        self.assertIn(SET_OK, self.orvex("log", "set", "--level=info").stdout)
        runs = [
            (("configure", "init", "-y", "--debug"), "AKSECRET00001\nSKSECRET00001\nSKSECRET00001\nr1\n"),
            (("configure", "set", "--cli-agree-privacy-statement=true", "--debug"), None),
            (("configure", "set", "--cli-access-key=AKSECRET00001", "--cli-secret-key=SKSECRET00001",
              "--cli-security-token=STSECRET0001", "--cli-profile=default", "--debug"), None),
            (("configure", "set", "--cli-profile=tok", "--cli-x-auth-token=TOKSECRET001", "--debug"), None),
            (("configure", "set", "--cli-custom=true", "--cli-profile=default", "--debug"), "c1\ny\nCUSTSECRET01\n"),
            (("configure", "set", "--cli-access-key=AKSECRET00001", "--cli-secret-key=SKSECRET00002",
              "--cli-profile=default", "--debug"), None),
            (("configure", "set", "--cli-local-dea=gm", "--debug"), None),
            (("configure", "set", "--cli-auth-encrypt=false", "--debug"), None),
            (("configure", "set", "--cli-auth-encrypt=true", "--debug"), None),
            (("configure", "show", "--cli-profile=default", "--debug"), None),
            (("configure", "show", "--cli-profile=default", "--cli-custom=true", "--debug"), None),
            (("configure", "list", "--debug"), None),
            (("configure", "list", "--cli-custom=true", "--debug"), None),
            (("configure", "list", "--cli-output=table", "--debug"), None),
        ]
        outputs = []
        for args, stdin in runs:
            r = self.orvex(*args, stdin=stdin)
            self.assertExit(r, 0)
            self.assertNotIn("[USE_ERROR]", r.stdout + r.stderr, args)
            self.assertNotIn("[CLI_ERROR]", r.stdout + r.stderr, args)
            outputs.append(r.stdout + r.stderr)
        # A renewal traces its steps.
        self.age_key_store(366)
        r = self.orvex("configure", "list", "--debug")
        self.assertIn("[debug info] ", r.stdout + r.stderr)
        outputs.append(r.stdout + r.stderr)
        # The same stored values come back out of the store: they really went through.
        self.assertEqual(self.stored_secrets()["default.secretAccessKey"], "SKSECRET00002")
        log = ""
        for folder, _, files in os.walk(os.path.join(self.sandbox.orvex_dir, "log")):
            for name in files:
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    log += f.read()
        self.assertIn("INFO [configure][set] - Configuration successful.", log)
        self.assertIn("The original AK/SK (AK: AKS****001) will be overwritten.", "".join(outputs))
        for secret in self.SECRETS:
            self.assertNotIn(secret, log, secret)
            for args_out in outputs:
                self.assertNotIn(secret, args_out, secret)


    def test_show_and_list_mask_every_kind_of_stored_secret(self):
        secrets = self.many_secrets()
        outputs = [self.orvex("configure", *args).stdout for args in
                   [("show", "--cli-profile=sso"), ("show", "--cli-profile=tok"), ("show", "--cli-custom=true"),
                    ("list",), ("list", "--cli-custom=true"), ("list", "--cli-output=tsv"),
                    ("list", "--cli-query=profiles[2].ssoAuth")]]
        for text in outputs:
            for value in secrets.values():
                if value != "plain-value":
                    self.assertNotIn(value, text)
        sso = json.loads(outputs[0])["ssoAuth"]
        self.assertEqual(sorted(sso), ["accessTokenResult", "accountId", "agencyUrn"])
        self.assertEqual(sso["accessTokenResult"]["accessToken"], "****")
        self.assertRegex(sso["accessTokenResult"]["expiresAt"], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
        self.assertIn("plain-value", outputs[2])


class ConversionTest(Case):
    def test_old_layouts_are_upgraded_on_load_without_losing_credentials(self):
        project = "0123456789abcdef0123456789ABCDEF"
        for command in [("configure", "show"), ("version",)]:
            with self.subTest(command=command):
                sandbox = self.new_sandbox()
                store = Store(sandbox.orvex_dir)
                store.write_old_layout({"old": ("AKOLDLAYOUT01", "SKOLDLAYOUT01"), "two": ("AKOLD2", "SKOLD2")},
                                       project_id=project)
                r = self.orvex(*command, sandbox=sandbox)
                self.assertExit(r, 0)
                self.assertNotIn("_ERROR]", r.stdout)
                conf = json.loads(store.read_raw())
                self.assertNotIn("cryptKey", conf)
                self.assertEqual(len(conf["nonce"]), 32)
                self.assertEqual(conf["profiles"][0]["projectId"], project)
                self.assertEqual(sorted(n for n in os.listdir(sandbox.orvex_dir) if "bak" in n), [])
                self.assertTrue(os.path.exists(store.path("cipher.json")))
                self.assertEqual([store.decrypt(p[k], conf) for p in conf["profiles"]
                                  for k in ["accessKeyId", "secretAccessKey"]],
                                 ["AKOLDLAYOUT01", "SKOLDLAYOUT01", "AKOLD2", "SKOLD2"])

    def test_store_without_a_nonce_is_read_with_the_legacy_nonce_and_renewed(self):
        self.store.write_new({"p": ("AKLEGACY00001", "SKLEGACY00001")}, nonce="5k9r3t7m1x6p")
        conf = self.conf()
        del conf["nonce"]
        self.store.write_conf(conf)
        r = self.orvex("configure", "show")
        self.assertEqual(json.loads(r.stdout)["accessKeyId"], "AKL****001", r.stdout)
        conf = self.conf()
        self.assertEqual(len(conf["nonce"]), 32)
        self.assertEqual(self.store.decrypt(conf["profiles"][0]["secretAccessKey"], conf), "SKLEGACY00001")

    def test_switches_re_encrypt_every_stored_value(self):
        secrets = self.many_secrets()
        steps = [("--cli-local-dea=gm", "gm"), ("--cli-auth-encrypt=false", "gm"), ("--cli-local-dea=intl", "intl"),
                 ("--cli-auth-encrypt=true", "intl"), ("--cli-local-dea=intl", "intl")]
        for option, dea in steps:
            with self.subTest(option=option):
                before = self.conf()
                r = self.set(option)
                self.assertIn(SET_OK, r.stdout)
                conf = self.conf()
                self.assertEqual(conf["localDea"], dea)
                self.assertEqual(self.stored_secrets(), secrets)
                if option == "--cli-auth-encrypt=false":
                    self.assertEqual(conf["profiles"][0]["accessKeyId"], "AKEXAMPLE0001")
                if before.get("localDea") != dea:
                    self.assertNotEqual(conf["nonce"], before["nonce"])
                # The program reads its own result back, every profile.
                for name in ["default", "tok", "sso"]:
                    self.assertExit(self.orvex("configure", "show", f"--cli-profile={name}"), 0)
                custom = json.loads(self.orvex("configure", "show", "--cli-custom=true").stdout)
                self.assertEqual(custom["hidden"]["value"], "****")

    def test_a_switch_that_fails_half_way_changes_no_file(self):
        self.configured()
        self.assertExit(self.set("--cli-profile=second", "--cli-access-key=AK2", "--cli-secret-key=SK2"), 0)
        conf = self.conf()
        # The second profile's secret key no longer opens: valid base64, wrong tag.
        conf["profiles"][1]["secretAccessKey"] = conf["profiles"][0]["secretAccessKey"][:-4] + "AAA="
        self.store.write_conf(conf)
        before = self.snapshot()
        for option in ["--cli-local-dea=gm", "--cli-auth-encrypt=false"]:
            with self.subTest(option=option):
                r = self.set(option)
                self.assertTrue(r.stdout.startswith("[USE_ERROR]Invalid cli-secret-key. Cause: "), r.stdout)
                self.assertNotIn(SET_OK, r.stdout)
                self.assertEqual(self.snapshot(), before)

    def test_secure_deletion_overwrites_the_file_before_removing_it(self):
        for args, stdin in [(("configure", "clear"), "y\n"),
                            (("configure", "init", "-y"), "AKNEW\nSKNEW\nSKNEW\n\n")]:
            with self.subTest(args=args):
                self.configured()
                link = os.path.join(self.sandbox.home, "config.link")
                if os.path.exists(link):
                    os.remove(link)
                os.link(self.store.path("config.json"), link)  # sees the old file's bytes
                with open(link, "rb") as f:
                    old = f.read()
                r = self.orvex(*args, stdin=stdin)
                self.assertExit(r, 0)
                with open(link, "rb") as f:
                    left = f.read()
                self.assertEqual(len(left), len(old))
                self.assertNotIn(b'"crypter"', left)
                self.assertNotEqual(set(left), {ord("0")})
                self.assertNotEqual(set(left), {ord("1")})
                if args[1] == "clear":
                    self.assertFalse(os.path.exists(self.store.path("config.json")))


class InitTest(Case):
    def test_piped_dialogue_retries_once_and_writes_nothing_on_failure(self):
        cases = [
            # (answers, expected text, written)
            ("AKPIPE\nSK1\nSK2\nSK1\nSK1\n\n", "[USE_ERROR]SKs do not match.", True),
            ("A" * 21 + "\nAKPIPE\nSK1\nSK1\nr2\n", "[USE_ERROR]Access Key ID cannot exceed 20 characters.", True),
            ("A" * 21 + "\n" + "A" * 21 + "\n", "[USE_ERROR]Access Key ID cannot exceed 20 characters.", False),
            ("\n\n", "[USE_ERROR]The parameter Access Key ID is empty.", False),
            ("AKPIPE\nSK1\nSK2\nSK3\nSK4\n", "[USE_ERROR]SKs do not match.", False),
            ("AKPIPE\nSK1\n", "Secret Access Key (again): ", False),
            ("", "Access Key ID [required]: ", False),
        ]
        for answers, text, written in cases:
            with self.subTest(answers=answers[:40]):
                sandbox = self.new_sandbox()
                r = self.orvex("configure", "init", stdin=answers, sandbox=sandbox)
                self.assertExit(r, 0)
                self.assertIn(text, r.stdout)
                self.assertEqual("Initialization successful" in r.stdout, written)
                for secret in ["SK1", "SK2"]:
                    self.assertNotIn(secret, r.stdout)
                exists = os.path.exists(os.path.join(sandbox.orvex_dir, "config.json"))
                self.assertEqual(exists, written)
                if written:
                    store = Store(sandbox.orvex_dir)
                    conf = json.loads(store.read_raw())
                    [p] = conf["profiles"]
                    self.assertEqual((conf["current"], p["name"], p["mode"], store.decrypt(p["secretAccessKey"], conf)),
                                     ("default", "default", "AKSK", "SK1"))
                else:
                    self.assertFalse(os.path.exists(os.path.join(sandbox.orvex_dir, "cipher.json")))

    def test_encrypted_custom_value_is_typed_without_echo(self):
        self.configured()
        term = self.terminal("configure", "set", "--cli-custom=true", "--cli-profile=default")
        term.expect_exact("1. Enter the custom parameter name: ")
        term.sendline("db-password")
        term.expect_exact("2. Encrypt the custom parameter for storage? (y/N): ")
        term.sendline("y")
        term.expect_exact("3. Enter the parameter value: ")
        term.send_password("CUSTOMONTERMINAL")
        term.expect_exact("Custom parameter saved.")
        term.expect_exact("1. Enter the custom parameter name: ")
        term.send_control("c")
        term.wait_exit()
        term.assert_secrets_hidden()
        self.assertEqual(self.stored_secrets()["default.custom.db-password"], "CUSTOMONTERMINAL")
        self.assertNotIn("CUSTOMONTERMINAL", self.store.read_raw())

    def test_refused_or_unanswered_deletion_keeps_the_old_configuration(self):
        self.configured()
        before = self.snapshot()
        init_q = "This will delete all configuration information. Continue? (y/N): "
        clear_q = "Delete all configuration information? (y/N): "
        cases = [(("init",), "n\n", init_q, "Initialization canceled."),
                 (("init",), "yes\n", init_q, "Initialization canceled."),
                 (("init",), "", init_q, "[USE_ERROR]Invalid character."),
                 (("clear",), "n\n", clear_q, "Deleting all configuration information canceled."),
                 (("clear", "-y"), "", clear_q, "[USE_ERROR]Invalid character.")]
        for args, answers, question, text in cases:
            with self.subTest(args=args, answers=answers):
                r = self.orvex("configure", *args, stdin=answers)
                self.assertIn(question, r.stdout)
                self.assertIn(text, r.stdout)
                self.assertEqual(self.snapshot(), before)


class OptionChecksTest(Case):
    def setUp(self):
        super().setUp()
        self.configured()
        self.assertExit(self.set("--cli-profile=tok", "--cli-x-auth-token=TOK"), 0)
        self.assertExit(self.set("--cli-profile=ag", "--cli-agency-name=n", "--cli-agency-domain-name=d",
                                 "--cli-source-profile=default"), 0)
        self.assertExit(self.set("--cli-profile=default"), 0)
        self.assertIn(SET_OK, self.orvex("log", "set", "--level=warning").stdout)

    def assert_refused(self, args, message, hint):
        before = self.snapshot()
        r = self.orvex(*args)
        self.assertExit(r, 0)
        self.assertTrue(r.stdout.startswith("[USE_ERROR]" + message), r.stdout)
        if hint:
            self.assertIn(hint, r.stdout)
        self.assertNotIn(SET_OK, r.stdout)
        self.assertEqual(self.snapshot(), before)

    def test_configure_set_refuses_each_bad_value_with_its_own_message(self):
        link = "To obtain the correct value, see 'https://"
        cases = [
            (["--cli-access-key=" + "A" * 21, "--cli-secret-key=S"], "cli-access-key cannot exceed 20 characters."),
            (["--cli-access-key=A", "--cli-secret-key=" + "S" * 41], "cli-secret-key cannot exceed 40 characters."),
            (["--access-key=" + "A" * 21, "--secret-key=S"], "access-key cannot exceed 20 characters."),
            (["--cli-profile=" + "p" * 65, "--cli-mode=qvmAgency"], "cli-profile cannot exceed 64 characters."),
            (["--cli-access-key=A", "--cli-secret-key=S", "--cli-security-token=" + "t" * 12745],
             "cli-security-token cannot exceed 12744 characters."),
            (["--cli-x-auth-token=" + "t" * 32001], "cli-x-auth-token cannot exceed 32000 characters."),
            (["--cli-retry-count=1.5"], "The value of parameter cli-retry-count is invalid. Min.: 0; max.: 5"),
            (["--cli-retry-count=-1"], "The value of parameter cli-retry-count is invalid. Min.: 0; max.: 5"),
            (["--cli-connect-timeout=abc"], "The value of parameter cli-connect-timeout is invalid. Min.: 1"),
            (["--read-timeout=-2"], "The value of parameter read-timeout is invalid. Min.: 1"),
            (["--cli-security-token=T", "--cli-access-key=A"],
             "Parameters cli-access-key,cli-secret-key,cli-security-token must be specified at the same time."),
            (["--access-key=A", "--cli-security-token=T"],
             "Parameters access-key,cli-secret-key,cli-security-token must be specified at the same time."),
            (["--cli-sso-region=r"], "Parameters cli-sso-start-url,cli-sso-region must be specified at the same time."),
            (["--cli-agency-name=n"], "Parameters cli-agency-domain-id/cli-agency-domain-name,cli-agency-name "
                                      "must be specified at the same time."),
            (["--cli-source-profile=default"], "Profile default cannot be its own source profile"),
            (["--cli-profile=x", "--cli-source-profile=ag", "--cli-agency-name=n", "--cli-agency-domain-id=d"],
             "A source profile cannot use the AssumeRole mode."),
            (["--cli-profile=x", "--cli-source-profile=nope", "--cli-agency-name=n", "--cli-agency-domain-id=d"],
             "Profile nope does not exist."),
            (["--cli-profile=new", "--cli-mode=token"],
             "The current profile uses token authentication mode. Parameters cli-x-auth-token cannot be empty."),
            (["--cli-profile=new", "--cli-mode=AKSK"],
             "The current profile uses AKSK authentication mode. Parameters cli-access-key,cli-secret-key"),
            (["--cli-profile=new", "--cli-region=r"], "When adding a profile, enter the parameter for "),
            (["--cli-profile=Default", "--cli-region=r"], "When adding a profile, enter the parameter for "),
            (["--cli-lang=fr"], "The value of cli-lang is not supported. Supported: [cn|en]"),
            (["--lang=EN"], "The value of lang is not supported. Supported: [cn|en]"),
            (["--cli-offline=yes"], "The value of cli-offline is not supported. Supported: [true|false]"),
            (["--cli-auth-encrypt=False"], "The value of cli-auth-encrypt is not supported. Supported: [true|false]"),
            (["--cli-agree-privacy-statement=1"],
             "The value of cli-agree-privacy-statement is not supported. Supported: [true|false]"),
            (["--cli-skip-secure-verify=True"],
             "The value of cli-skip-secure-verify is not supported. Supported: [true|false]"),
            (["--cli-custom=maybe"], "The value of cli-custom is not supported. Supported: [true|false]"),
            (["--cli-mode=qvmagency"], "The value of cli-mode is not supported. Supported: [AKSK|"),
            (["--cli-profile=tok", "--cli-domain-id=0123456789abcdef"],
             "cli-domain-id must only be in AK/SK mode. The current profile uses token mode."),
            (["--cli-domain-id=short"], "The value of cli-domain-id is invalid. " + link),
            (["--project-id=" + "x" * 33], "The value of project-id is invalid. " + link),
            (["--cli-custom=true", "--cli-region=r"],
             "If the value of cli-custom is 'true', custom parameters can be set, and only cli-profile"),
            (["--region=a", "--cli-region="], "The parameter cli-region is empty."),
            (["--cli-output=json"], "Invalid parameter: cli-output"),
        ]
        if "--cli-local-dea\n" in self.orvex("configure", "set", "--help").stdout:
            cases.append((["--cli-local-dea=des"], "The value of cli-local-dea is not supported. Supported: [intl|gm]"))
        for args, message in cases:
            with self.subTest(args=[a[:40] for a in args]):
                self.assert_refused(["configure", "set", *args], message, None)

    def test_other_operations_refuse_bad_options_and_values(self):
        cases = [
            (["show", "--cli-output=JSON"], "The value of cli-output is not supported. Supported: [json|table|tsv]"),
            (["show", "--cli-output=json", "--cli-output-num=true"],
             "Parameter cli-output-num only specifies whether to print the row numbers during table output."),
            (["list", "--cli-json-filter=profiles", "--cli-output-num=true"], "Parameter cli-json-filter cannot be"),
            (["show", "--cli-query=  "], "Invalid parameter: cli-query"),
            (["list", "--output-cols= "], "Invalid parameter: output-cols"),
            (["list", "--cli-output=table", "--cli-output-num=yes"],
             "The value of cli-output-num is not supported. Supported: [true|false]"),
            (["show", "--cli-profile=Default"], "Profile Default does not exist."),
            (["show", "--cli-profile=" + "p" * 1000], "cli-profile cannot exceed 64 characters."),
            (["delete"], "The following parameters are required: cli-profile"),
            (["delete", "--cli-profile=nope"], "Profile nope does not exist."),
            (["delete", "--cli-profile=default", "--cli-custom=false", "--cli-custom-key=k"],
             "If the command contains parameter cli-custom-key, the value of cli-custom must be 'true'."),
            (["delete", "--cli-profile=default", "--cli-custom-key=nokey"],
             "Profile default does not contain the custom parameter nokey."),
            (["test", "--x=1"], "Invalid parameter: x"),
            (["clear", "--cli-profile=a"], "Invalid parameter: cli-profile"),
            (["list", "--cli-profile=a"], "Invalid parameter: cli-profile"),
            (["show", "--cli-output="], "The parameter cli-output is empty."),
        ]
        for args, message in cases:
            with self.subTest(args=[a[:40] for a in args]):
                self.assert_refused(["configure", *args], message, None)

    def test_log_set_refuses_each_bad_value_and_keeps_the_file(self):
        cases = [
            (["--level=Warning"], "The value of level is not supported. Supported: [info|warning|error]"),
            (["--level=warn"], "The value of level is not supported. Supported: [info|warning|error]"),
            (["--level="], "The parameter level is empty."),
            (["--max-file-size=0"], "The value of parameter max-file-size is invalid. Min.: 1; max.: 100"),
            (["--max-file-size=101"], "The value of parameter max-file-size is invalid. Min.: 1; max.: 100"),
            (["--max-file-size=abc"], "The value of max-file-size is invalid. Enter an integer"),
            (["--max-file-num=-1"], "The value of max-file-num is invalid. Enter an integer"),
            (["--max-file-num=x"], "The value of max-file-num is invalid. Enter an integer"),
            (["--retention-period=1.5"], "The value of retention-period is invalid. Enter an integer"),
            (["--retention-period=-3"], "The value of retention-period is invalid. Enter an integer"),
            (["--level=info", "--max-file-size=0"], "The value of parameter max-file-size is invalid."),
            (["--nonsense=1"], "Invalid parameter: nonsense"),
            ([], "No parameters are specified."),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.assert_refused(["log", "set", *args], message, "Run `orvex log set --help` for help.")
        self.assert_refused(["log", "show", "--level=info"], "Invalid parameter: level",
                            "Run `orvex log show --help` for help.")
        # Values at the edges pass.
        for args in [["--max-file-size=+5"], ["--max-file-size=100"], ["--max-file-num=0"], ["--retention-period=0"]]:
            with self.subTest(args=args):
                self.assertIn(SET_OK, self.orvex("log", "set", *args).stdout)
        self.assertEqual(json.loads(self.orvex("log", "show").stdout),
                         {"maxFileSize": 100, "maxFileNum": 0, "logLevel": "warning", "logRetentionPeriod": 0})

    def test_log_set_without_a_file_refuses_without_creating_one(self):
        os.remove(self.store.path("logConfig.json"))
        self.assert_refused(["log", "set", "--max-file-size=0"], "The value of parameter max-file-size", None)
        self.assertFalse(os.path.exists(self.store.path("logConfig.json")))


class SsoSkipVerifyTest(Case):
    def test_refusal_to_skip_certificate_checks_keeps_false(self):
        self.configured()
        r = self.set("--cli-profile=s", "--cli-sso-start-url=https://start.example.test", "--cli-sso-region=r1")
        self.assertIn("configure sso --cli-profile=s", r.stdout)
        for answer, stored in [("n\n", "false"), ("\n", "false"), ("y\n", "true"), ("n\n", "false")]:
            with self.subTest(answer=answer):
                # The login itself fails here (no portal); the settings are saved all the same.
                r = self.orvex("configure", "sso", "--cli-profile=s", "--cli-skip-secure-verify=true", "-y",
                               stdin=answer)
                self.assertIn("Continue and do not show this message again? (y/N): ", r.stdout)
                conf = self.conf()
                self.assertEqual({p["name"]: p["skipSecureVerify"] for p in conf["profiles"]},
                                 {"default": "false", "s": stored})


class ConcurrentSaveTest(Case):
    def test_saves_at_once_leave_one_whole_file(self):
        self.configured()
        regions = [f"r{i}" for i in range(12)]
        results = []

        def run(region):
            results.append(run_program([orvex_binary(), "configure", "set", f"--cli-region={region}"],
                                       sandbox=self.sandbox))
        threads = [threading.Thread(target=run, args=(r,)) for r in regions]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(len(results), len(regions))
        conf = self.conf()
        self.assertIn(conf["profiles"][0]["region"], regions)
        self.assertEqual(self.stored_secrets()["default.secretAccessKey"], "SKEXAMPLE0001")
        self.assertEqual(sorted(n for n in os.listdir(self.sandbox.orvex_dir)
                                if os.path.isfile(self.store.path(n))),
                         ["cipher.json", "config.json", "config.lock", "timeRecord.json"])


class PrivacyTest(Case):
    use_standin = True
    version_checked_today = False  # `version` then goes to the network

    def test_only_y_agrees_and_nothing_reaches_the_network_before(self):
        question = "Agree and continue (y)/Disagree and exit (N):"
        cases = [("n\n", False), ("yes\n", False), ("\n", False), ("", False), ("Y\n", True), ("  y  \n", True)]
        for answer, agreed in cases:
            with self.subTest(answer=answer):
                sandbox = self.new_sandbox()
                self.standin.clear()
                r = self.orvex("version", "-y", stdin=answer, sandbox=sandbox)
                self.assertIn(question, r.stdout)
                self.assertEqual("Current Parvex version" in r.stdout, agreed, r.stdout)
                if not agreed:
                    self.standin.assert_no_requests()
                    self.assertFalse(os.path.exists(os.path.join(sandbox.orvex_dir, "config.json")))
                    # Asked again next time.
                    self.assertIn(question, self.orvex("version", sandbox=sandbox).stdout)
                else:
                    conf = json.loads(Store(sandbox.orvex_dir).read_raw())
                    self.assertEqual((conf["agreePrivacy"], conf.get("profiles")), ("true", None))
                    self.assertNotIn(question, self.orvex("version", sandbox=sandbox).stdout)

    def test_single_sign_on_login_asks_before_it_reaches_the_network(self):
        question = "Agree and continue (y)/Disagree and exit (N):"
        r = self.set("--cli-profile=s", "--cli-sso-start-url=https://start.example.test", "--cli-sso-region=r1")
        self.assertIn("configure sso --cli-profile=s", r.stdout)
        self.assertEqual(json.loads(self.store.read_raw())["agreePrivacy"], "false")
        for answer in ["n\n", ""]:
            with self.subTest(answer=answer):
                r = self.orvex("configure", "sso", "--cli-profile=s", stdin=answer)
                self.assertIn(question, r.stdout)
                self.assertNotIn("SSO login failed", r.stdout)
                self.standin.assert_no_requests()
        # A logout stays on this machine and needs no agreement.
        r = self.orvex("configure", "sso", "--cli-profile=s", "--cli-operate=logout")
        self.assertNotIn(question, r.stdout)
        self.standin.assert_no_requests()
        r = self.orvex("configure", "sso", "--cli-profile=s", stdin="y\n")
        self.assertIn(question, r.stdout)
        self.assertEqual(json.loads(self.store.read_raw())["agreePrivacy"], "true")
        self.assertTrue(self.standin.requests(), "the login goes on after the agreement")

    def test_configure_never_asks(self):
        for args in [("configure", "list"), ("configure", "test"), ("CONFIGURE", "show")]:
            with self.subTest(args=args):
                r = self.orvex(*args)
                self.assertNotIn("Agree and continue", r.stdout)
                self.standin.assert_no_requests()


class RenewalTest(Case):
    def test_store_younger_than_a_year_is_kept(self):
        self.configured()
        self.age_key_store(364)
        before = self.snapshot()
        self.assertExit(self.orvex("configure", "list"), 0)
        self.assertEqual(self.snapshot(), before)

    def test_renewal_keeps_every_stored_credential(self):
        secrets = self.many_secrets()
        old = self.age_key_store(366)
        old_conf = self.conf()
        r = self.orvex("configure", "show", "--cli-profile=sso")
        self.assertExit(r, 0)
        with open(self.store.path("cipher.json"), encoding="utf-8") as f:
            renewed = json.load(f)
        self.assertNotEqual(renewed["cryptComponent"], old["cryptComponent"])
        conf = self.conf()
        self.assertNotEqual(conf["crypter"], old_conf["crypter"])
        self.assertEqual(conf["nonce"], old_conf["nonce"])
        self.assertEqual(conf["profiles"], old_conf["profiles"])
        self.assertEqual(self.stored_secrets(), secrets)
        self.assertEqual(sorted(os.listdir(self.store.path("root"))), sorted(p.split("/")[0] for p in
                                                                             renewed["cryptComponent"].split(";")))
        self.assertEqual([n for n in os.listdir(self.sandbox.orvex_dir) if "bak" in n], [])

    def test_renewal_that_cannot_write_puts_everything_back(self):
        self.configured()
        self.age_key_store(366)
        before = self.snapshot()
        r = self.under("ulimit -f 0", "configure", "list")
        self.assertExit(r, 0)
        self.assertEqual(json.loads(r.stdout)["profiles"][0]["accessKeyId"], "AKE****001")
        self.assertEqual(self.snapshot(), before)
        self.assertEqual([n for n in os.listdir(self.sandbox.orvex_dir) if "bak" in n], [])
        # The next run without the limit renews.
        self.assertExit(self.orvex("configure", "list"), 0)
        self.assertNotEqual(self.snapshot()["cipher.json"], before["cipher.json"])
        self.assertEqual(self.stored_secrets()["default.secretAccessKey"], "SKEXAMPLE0001")


class SizeLimitTest(Case):
    def test_every_save_under_a_file_size_limit_keeps_the_old_files(self):
        self.configured()
        self.assertIn(SET_OK, self.orvex("log", "set", "--level=warning").stdout)
        self.assertExit(self.set("--cli-profile=second", "--cli-mode=qvmAgency"), 0)
        cases = [
            (("configure", "delete", "--cli-profile=second"), None),
            (("configure", "set", "--cli-local-dea=gm"), None),
            (("configure", "set", "--cli-auth-encrypt=false"), None),
            (("configure", "set", "--cli-custom=true", "--cli-profile=default"), "k\nn\nv\n"),
            (("configure", "delete", "--cli-profile=default", "--cli-custom=true"), None),
            (("log", "set", "--level=info"), None),
        ]
        if "--cli-local-dea\n" not in self.orvex("configure", "set", "--help").stdout:
            del cases[1]
        for args, stdin in cases:
            with self.subTest(args=args):
                before = self.snapshot()
                r = self.under("ulimit -f 0", *args, stdin=stdin)
                self.assertExit(r, 0)
                self.assertIn("File too large", r.stdout)
                self.assertNotIn(SET_OK, r.stdout)
                self.assertNotIn(" deleted.", r.stdout)
                self.assertEqual(self.snapshot(), before)
        self.assertEqual(self.stored_secrets()["default.secretAccessKey"], "SKEXAMPLE0001")

    def test_upgrade_of_an_old_layout_under_a_file_size_limit_changes_nothing(self):
        self.store.write_old_layout({"old": ("AKOLDLAYOUT01", "SKOLDLAYOUT01")})
        before = self.snapshot()
        r = self.under("ulimit -f 0", "configure", "show")
        self.assertTrue(r.stdout.startswith("[USE_ERROR]Save configuration file failed. Cause: "), r.stdout)
        self.assertEqual(self.snapshot(), before)
        self.assertFalse(os.path.exists(self.store.path("cipher.json")))
        self.assertEqual(json.loads(self.orvex("configure", "show").stdout)["accessKeyId"], "AKO****T01")
        self.assertEqual(self.stored_secrets()["old.secretAccessKey"], "SKOLDLAYOUT01")

    def test_first_save_under_a_file_size_limit_leaves_no_configuration(self):
        r = self.under("ulimit -f 0", "configure", "set", "--cli-access-key=AK", "--cli-secret-key=SK")
        self.assertIn("[USE_ERROR]Save configuration file failed. Cause: ", r.stdout)
        self.assertFalse(os.path.exists(self.store.path("config.json")))
        self.assertFalse(os.path.exists(self.store.path("cipher.json")))
        # Nothing half-made stands in the way of the next run.
        self.configured()
        self.assertEqual(self.stored_secrets()["default.secretAccessKey"], "SKEXAMPLE0001")


class BadInputTest(Case):
    def test_hand_edited_files_get_a_tagged_error_and_are_not_overwritten(self):
        init_hint = f"Run `{CLI} configure init` to initialize the configuration."

        def edit_conf(change):
            def apply(store):
                conf = json.loads(store.read_raw())
                change(conf)
                store.write_conf(conf)
            return apply

        def write_text(name, text):
            def apply(store):
                path = store.path(name)
                os.chmod(path, 0o600)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
            return apply

        def component(change):
            def apply(store):
                with open(store.path("cipher.json"), encoding="utf-8") as f:
                    path = store.path("root", json.load(f)["cryptComponent"].split(";")[1])
                with open(path, encoding="utf-8") as f:
                    content = f.read()
                os.chmod(path, 0o600)
                os.remove(path)
                if change(content) is not None:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(change(content))
            return apply

        cases = [
            ("broken json", write_text("config.json", '{"profiles": ['), "[USE_ERROR]" + READ_FAILED + "Failed to read file "),
            ("wrong type", edit_conf(lambda c: c["profiles"][0].update(retryCount="0")), "[USE_ERROR]" + READ_FAILED),
            ("profiles null", edit_conf(lambda c: c.update(profiles=None)), None),
            ("bad localDea", edit_conf(lambda c: c.update(localDea="des")), "[USE_ERROR]" + READ_FAILED),
            ("unknown keys", edit_conf(lambda c: c.update(colour="blue")), None),
            ("crypter not base64", edit_conf(lambda c: c.update(crypter="@@@")),
             "[CLI_ERROR]" + READ_FAILED + "Parse file content failed. " + init_hint),
            ("wrong nonce", edit_conf(lambda c: c.update(nonce="x" * 32)),
             "[CLI_ERROR]" + READ_FAILED + "Parse file content failed. " + init_hint),
            ("cipher.json broken", write_text("cipher.json", "{bad"),
             "[USE_ERROR]" + READ_FAILED + "The file format is damaged. " + init_hint),
            ("component missing", component(lambda c: None),
             "[USE_ERROR]" + READ_FAILED + "The file may be damaged. " + init_hint),
            ("component longer", component(lambda c: c + "x"),
             "[USE_ERROR]" + READ_FAILED + "The file content may be tampered with. " + init_hint),
            ("component replaced", component(lambda c: c[::-1]),
             "[CLI_ERROR]" + READ_FAILED + "Parse file content failed. " + init_hint),
        ]
        for label, damage, error in cases:
            with self.subTest(case=label):
                self.sandbox = self.new_sandbox()
                self.store = Store(self.sandbox.orvex_dir)
                self.configured()
                damage(self.store)
                before = self.snapshot()
                runs = [self.orvex("version"), self.orvex("configure", "test"),
                        self.orvex("configure", "show"), self.set("--cli-profile=new", "--cli-mode=qvmAgency")]
                # A store that cannot be read fails the start-up of version;
                # a configure command starts up anyway and reports it itself.
                self.assertExit(runs[0], 0 if error is None else 1)
                for r in runs:
                    self.assertNotIn("Traceback", r.stderr)
                for r in runs[1:]:
                    self.assertExit(r, 0)
                if error is None:
                    # Readable after all: the stored value that does not open is named.
                    continue
                for r in runs:
                    self.assertTrue(r.stdout.startswith(error), (label, r.stdout))
                self.assertEqual(self.snapshot(), before, label)
                # The user repairs by asking for it; a new configuration asks
                # for the privacy agreement again.
                self.assertIn("Initialization successful",
                              self.orvex("configure", "init", "-y", stdin="AK\nSK\nSK\n\n").stdout)
                self.assertIn("Current Parvex version", self.orvex("version", stdin="y\n").stdout)

    def test_undecryptable_value_is_reported_and_nothing_is_written(self):
        self.configured()
        conf = self.conf()
        conf["profiles"][0]["accessKeyId"] = "@@@"
        self.store.write_conf(conf)
        before = self.snapshot()
        tampered = "[USE_ERROR]" + READ_FAILED + "The file content may be tampered with."
        for args, message in [(("configure", "show"), tampered), (("configure", "list"), tampered),
                              (("configure", "set", "--cli-access-key=AK", "--cli-secret-key=SK"),
                               "[USE_ERROR]Invalid cli-access-key. Cause: " + READ_FAILED)]:
            with self.subTest(args=args):
                r = self.orvex(*args)
                self.assertTrue(r.stdout.startswith(message), r.stdout)
                self.assertNotIn("{", r.stdout)
                self.assertEqual(self.snapshot(), before)

    def test_profile_name_of_a_thousand_characters(self):
        self.configured()
        long_name = "\u00e9" * 1000
        conf = self.conf()
        conf["profiles"][0]["name"] = long_name
        conf["current"] = long_name
        self.store.write_conf(conf)
        before = self.snapshot()
        self.assertEqual(json.loads(self.orvex("configure", "show").stdout)["name"], long_name)
        self.assertEqual(json.loads(self.orvex("configure", "list").stdout)["current"], long_name)
        self.assertIn("Current Parvex version", self.orvex("version").stdout)
        for args in [("configure", "set", f"--cli-profile={long_name}", "--cli-region=r2"),
                     ("configure", "show", f"--cli-profile={long_name}"),
                     ("configure", "delete", f"--cli-profile={long_name}")]:
            with self.subTest(args=args[:2]):
                r = self.orvex(*args)
                self.assertTrue(r.stdout.startswith("[USE_ERROR]cli-profile cannot exceed 64 characters."), r.stdout)
        self.assertEqual(self.snapshot(), before)
        # Without naming it, the current profile can still be changed.
        self.assertIn(SET_OK, self.set("--cli-region=r3").stdout)
        self.assertEqual(self.conf()["profiles"][0]["region"], "r3")


class HelpTest(Case):
    PAGES = [("configure",), ("configure", "init"), ("configure", "set"), ("configure", "show"),
             ("configure", "list"), ("configure", "delete"), ("configure", "test"), ("configure", "clear"),
             ("log",), ("log", "set"), ("log", "show")]

    def test_every_page_in_both_dictionaries(self):
        self.configured()
        if "  sso\n" in self.orvex("configure", "--help").stdout:
            self.PAGES = self.PAGES + [("configure", "sso")]
        pages = {}
        for lang in ["cn", "en"]:
            self.assertExit(self.set(f"--cli-lang={lang}"), 0)
            self.assertEqual(self.conf()["language"], lang)
            for page in self.PAGES:
                with self.subTest(lang=lang, page=page):
                    r = self.orvex(*page, "--help")
                    self.assertExit(r, 0)
                    text = r.stdout
                    self.assertIn("Description:\n  ", text)
                    self.assertIn(f"Usage:\n  {CLI} {page[0]}", text)
                    self.assertNotRegex(text, r"\b[A-Z]+(_[A-Z]+)+\b", "an untranslated message key")
                    cjk = re.search(r"[\u4e00-\u9fff]", text) is not None
                    self.assertEqual(cjk, lang == "cn", text)
                    pages[lang, page] = text
        for page in self.PAGES:
            self.assertNotEqual(pages["cn", page], pages["en", page], page)
        # The command word and an operation in any case.
        self.assertEqual(self.orvex("configure", "SET", "--help").stdout, pages["en", ("configure", "set")])
        r = self.orvex("log")
        self.assertTrue(r.stdout.startswith("[USE_ERROR]Add an operation listed in 'Available Operations'."), r.stdout)
        self.assertIn("Available Operations:\n  set\n  show", r.stdout)


if __name__ == "__main__":
    unittest.main()
