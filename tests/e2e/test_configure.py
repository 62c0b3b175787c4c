"""The configuration store as `configure` writes and reads it: the files as
laid out (checked with an independent implementation of the key store),
whole-file saves that survive a file-size limit, lenient loading that lets
`configure` repair a broken file, the cipher switches, the dialogues on a
terminal and through a pipe, the privacy question and the yearly renewal."""
import json
import os
import re
import stat
import time
import unittest

from harness import OrvexTestCase
from harness.runner import orvex_binary, run_program

from config_oracle import Store

SET_OK = "Configuration successful."
CLI = "orvex"
NOT_EXIST = f"No configuration file exists. Run `{CLI} configure init` to initialize configurations."
READ_FAILED = "Read configuration file failed. Cause: "
PARSE_FAILED = f"Parse file content failed. Run `{CLI} configure init` to initialize the configuration."
DAMAGED = f"The file may be damaged. Run `{CLI} configure init` to initialize the configuration."


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


class ConfigureCase(OrvexTestCase):
    use_standin = False

    def setUp(self):
        super().setUp()
        self.store = Store(self.sandbox.orvex_dir)

    def set(self, *args, **kw):
        return self.orvex("configure", "set", *args, **kw)

    def configured(self, ak="AKEXAMPLE0001", sk="SKEXAMPLE0001", *extra):
        r = self.set(f"--cli-access-key={ak}", f"--cli-secret-key={sk}", "--cli-region=r1",
                     "--cli-agree-privacy-statement=true", *extra)
        self.assertExit(r, 0)
        self.assertIn(SET_OK, r.stdout)

    def read_bytes(self, name):
        with open(self.store.path(name), "rb") as f:
            return f.read()

    def read_json(self, name):
        with open(self.store.path(name), encoding="utf-8") as f:
            return json.load(f)

    def offers(self, option):
        return f"--{option}\n" in self.orvex("configure", "set", "--help").stdout


class FileLayoutTest(ConfigureCase):
    def test_independent_reader_decrypts_what_configure_stored(self):
        self.configured("AKORACLE00001", "SKORACLE00001", "--cli-security-token=STORACLE")
        raw = self.store.read_raw()
        conf = json.loads(raw)
        # The layout: tabs, the key order, texts for switches, no final line end.
        self.assertTrue(raw.startswith('{\n\t"crypter": "'), raw)
        self.assertFalse(raw.endswith("\n"))
        self.assertEqual(list(conf)[:2], ["crypter", "nonce"])
        self.assertEqual(conf["authEncrypt"], "true")
        self.assertEqual(conf["offline"], "false")
        self.assertNotIn("AKORACLE00001", raw)
        self.assertNotIn("SKORACLE00001", raw)
        p = conf["profiles"][0]
        self.assertEqual(self.store.decrypt(p["accessKeyId"], conf), "AKORACLE00001")
        self.assertEqual(self.store.decrypt(p["secretAccessKey"], conf), "SKORACLE00001")
        self.assertEqual(self.store.decrypt(p["securityToken"], conf), "STORACLE")
        _, work, _ = self.store.work_key(conf)
        self.assertNotIn(work.decode(), raw)
        self.assertEqual(mode(self.store.path("config.json")), 0o600)
        self.assertEqual(mode(self.store.path("cipher.json")), 0o400)
        self.assertEqual(mode(self.store.path("root")), 0o700)

    def test_modes_hold_under_a_restrictive_umask(self):
        r = run_program(["/bin/bash", "-c", 'umask 0277; exec "$0" "$@"', orvex_binary(), "configure", "set",
                         "--cli-access-key=AK", "--cli-secret-key=SK"], sandbox=self.sandbox)
        self.assertIn(SET_OK, r.stdout)
        self.assertEqual(mode(self.store.path("config.json")), 0o600)
        self.assertEqual(mode(self.store.path("cipher.json")), 0o400)
        for folder, subfolders, files in os.walk(self.store.path("root")):
            self.assertEqual(mode(folder), 0o700, folder)
            for name in files:
                self.assertEqual(mode(os.path.join(folder, name)), 0o400, name)

    def test_sm4_store_is_readable_by_the_oracle(self):
        if not self.offers("cli-local-dea"):
            self.skipTest("this edition has no cipher choice")
        self.configured()
        self.assertExit(self.set("--cli-local-dea=gm"), 0)
        conf = json.loads(self.store.read_raw())
        self.assertEqual(conf["localDea"], "gm")
        dea, work, _ = self.store.work_key(conf)
        self.assertEqual((dea, len(work)), ("gm", 16))
        self.assertEqual(self.store.decrypt(conf["profiles"][0]["accessKeyId"], conf), "AKEXAMPLE0001")

    def test_program_reads_stores_written_by_the_oracle(self):
        for dea in ["intl", "gm"]:
            with self.subTest(dea=dea):
                sandbox = self.new_sandbox()
                store = Store(sandbox.orvex_dir)
                if dea == "gm" and not self.offers("cli-local-dea"):
                    continue  # editions without the choice read every store as AES
                store.write_new({"alpha": ("AKFROMORACLE1", "SK1"), "beta": ("AKFROMORACLE2", "SK2")}, dea=dea)
                r = self.orvex("configure", "show", "--cli-profile=beta", sandbox=sandbox)
                self.assertExit(r, 0)
                self.assertEqual(json.loads(r.stdout)["accessKeyId"], "AKF****LE2", r.stdout)
                test = self.orvex("configure", "test", sandbox=sandbox)
                self.assertIn("The configuration file has the correct format.", test.stdout)

    def test_show_and_list_mask_every_secret(self):
        self.configured("AKMASKED00001", "SKNEVERSHOWN1", "--cli-security-token=STNEVERSHOWN")
        for args in [("show",), ("list",), ("show", "--cli-output=table"), ("list", "--cli-query=profiles[0]")]:
            with self.subTest(args=args):
                r = self.orvex("configure", *args)
                self.assertExit(r, 0)
                for secret in ["SKNEVERSHOWN1", "STNEVERSHOWN", "AKMASKED00001"]:
                    self.assertNotIn(secret, r.stdout)
        listed = json.loads(self.orvex("configure", "list").stdout)
        self.assertNotIn("crypter", listed)
        self.assertNotIn("nonce", listed)
        self.assertEqual(listed["profiles"][0]["accessKeyId"], "AKM****001")

    def test_plain_text_switch_and_back(self):
        self.configured()
        self.assertExit(self.set("--cli-auth-encrypt=false"), 0)
        conf = json.loads(self.store.read_raw())
        self.assertEqual(conf["profiles"][0]["accessKeyId"], "AKEXAMPLE0001")
        self.assertExit(self.set("--cli-auth-encrypt=true"), 0)
        conf = json.loads(self.store.read_raw())
        self.assertNotEqual(conf["profiles"][0]["accessKeyId"], "AKEXAMPLE0001")
        self.assertEqual(self.store.decrypt(conf["profiles"][0]["accessKeyId"], conf), "AKEXAMPLE0001")


class WholeFileSaveTest(ConfigureCase):
    def test_save_under_a_file_size_limit_keeps_the_old_files(self):
        self.configured()
        # The daily version check is done for today, so the run writes nothing else.
        stamp = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime()) + "Z"
        self.sandbox.write(self.store.path("timeRecord.json"),
                           json.dumps({"prompt_update": stamp, "prompt_network": "0001-01-01T00:00:00Z"}))
        before = {n: self.read_bytes(n) for n in ["config.json", "cipher.json"]}
        r = run_program(["/bin/bash", "-c", 'ulimit -f 0; exec "$0" "$@"', orvex_binary(), "configure", "set",
                         "--cli-profile=second", "--cli-mode=qvmAgency"], sandbox=self.sandbox)
        self.assertEqual(r.returncode, 0, r)
        self.assertIn("Save configuration file failed. Cause: ", r.stdout)
        self.assertIn("File too large", r.stdout)
        self.assertNotIn(SET_OK, r.stdout)
        for name, content in before.items():
            self.assertEqual(self.read_bytes(name), content, name)
        # Nothing half-written is left beside the files.
        self.assertEqual(sorted(n for n in os.listdir(self.sandbox.orvex_dir) if os.path.isfile(self.store.path(n))),
                         ["cipher.json", "config.json", "config.lock", "timeRecord.json"])
        show = self.orvex("configure", "show")
        self.assertEqual(json.loads(show.stdout)["name"], "default")


class LenientLoadTest(ConfigureCase):
    def break_file(self, text):
        with open(self.store.path("config.json"), "w") as f:
            f.write(text)

    def test_broken_json_stops_other_commands_but_configure_can_repair(self):
        self.configured()
        self.break_file('{"profiles": [')
        r = self.orvex("version")
        self.assertIn("[USE_ERROR]" + READ_FAILED, r.stdout)
        self.assertNotIn("Current Parvex version", r.stdout)
        test = self.orvex("configure", "test")
        self.assertIn("[USE_ERROR]" + READ_FAILED, test.stdout)
        self.assertEqual(self.read_bytes("config.json"), b'{"profiles": [')
        clear = self.orvex("configure", "clear", stdin="y\n")
        self.assertIn("All configuration information deleted.", clear.stdout)
        self.assertFalse(os.path.exists(self.store.path("config.json")))

    def test_hand_edits_get_a_message_that_names_the_fault(self):
        cases = [
            ('{"profiles":[{"name":"a","readTimeout":"10"}]}', "profiles[0].readTimeout"),
            ('{"profiles":{"name":"a"}}', "profiles"),
            ('{"language":"en","offline":false}', "offline"),
        ]
        for text, key in cases:
            with self.subTest(key=key):
                self.sandbox = self.new_sandbox()
                self.store = Store(self.sandbox.orvex_dir)
                self.configured()
                self.break_file(text)
                r = self.orvex("configure", "list")
                self.assertIn("[USE_ERROR]" + READ_FAILED, r.stdout)
                self.assertIn(key, r.stdout)
                self.assertEqual(self.read_bytes("config.json").decode(), text)

    def test_damaged_key_store_and_wrong_nonce(self):
        self.configured()
        good = self.store.read_raw()
        conf = json.loads(good)
        conf["nonce"] = ("b" if conf["nonce"][0] == "a" else "a") + conf["nonce"][1:]
        self.break_file(json.dumps(conf, indent="\t"))
        r = self.orvex("configure", "show")
        self.assertEqual(r.stdout.strip(), "[CLI_ERROR]" + READ_FAILED + PARSE_FAILED)
        self.break_file(good)
        os.chmod(self.store.path("cipher.json"), 0o600)
        os.remove(self.store.path("cipher.json"))
        r = self.orvex("configure", "show")
        self.assertEqual(r.stdout.strip(), "[USE_ERROR]" + READ_FAILED + DAMAGED)
        self.assertEqual(self.store.read_raw(), good)

    def test_unsupported_language_is_repaired_by_configure_set(self):
        self.configured()
        raw = self.store.read_raw().replace('"language": "en"', '"language": "fr"')
        self.break_file(raw)
        r = self.orvex("version")
        self.assertIn("[USE_ERROR]The value of language in the configuration file is not supported. "
                      "Supported values: [cn|en]. Run `orvex configure set --cli-lang=value` to change the value.",
                      r.stdout)
        self.assertExit(self.set("--cli-lang=en"), 0)
        self.assertIn("Current Parvex version", self.orvex("version").stdout)

    def test_long_profile_names(self):
        self.configured()
        conf = json.loads(self.store.read_raw())
        conf["profiles"][0]["name"] = "p" * 1000
        conf["current"] = "p" * 1000
        self.break_file(json.dumps(conf, indent="\t"))
        self.assertExit(self.orvex("configure", "list"), 0)
        r = self.set("--cli-profile=" + "q" * 1000, "--cli-mode=qvmAgency")
        self.assertEqual(r.stdout.splitlines()[0], "[USE_ERROR]cli-profile cannot exceed 64 characters.")


class OptionChecksTest(ConfigureCase):
    def test_every_bad_value_has_its_own_message_and_writes_nothing(self):
        self.configured()
        before = self.store.read_raw()
        cases = [
            (["--cli-read-timeout=0"], "The value of parameter cli-read-timeout is invalid. Min.: 1"),
            (["--cli-retry-count=6"], "The value of parameter cli-retry-count is invalid. Min.: 0; max.: 5"),
            (["--cli-mode=aksk"], "The value of cli-mode is not supported. Supported: [AKSK|"),
            (["--cli-access-key=AK"], "Parameters cli-access-key,cli-secret-key must be specified at the same time."),
            (["--cli-region="], "The parameter cli-region is empty."),
            (["--nonsense=1"], "Invalid parameter: nonsense"),
            (["--cli-warning=TRUE"], "The value of cli-warning is not supported. Supported: [true|false]"),
            (["--cli-project-id=short"], "The value of cli-project-id is invalid. To obtain the correct value"),
            ([], "No parameters are specified."),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                r = self.set(*args)
                self.assertTrue(r.stdout.startswith("[USE_ERROR]" + message), r.stdout)
                self.assertIn("Run `orvex configure set --help` for help.", r.stdout)
                self.assertEqual(self.store.read_raw(), before)

    def test_log_set_and_show(self):
        self.configured()
        r = self.orvex("log", "set", "--level=warning")
        self.assertIn(SET_OK, r.stdout)
        path = self.store.path("logConfig.json")
        self.assertEqual(self.read_bytes("logConfig.json").decode(), '{\n\t"maxFileSize": 20,\n\t"maxFileNum": 3,\n\t"logLevel": "warning",'
                                            '\n\t"logRetentionPeriod": 0\n}')
        self.assertEqual(mode(path), 0o600)
        for args, message in [(["--max-file-size=101"], "The value of parameter max-file-size is invalid. Min.: 1; max.: 100"),
                              (["--level=Warning"], "The value of level is not supported. Supported: [info|warning|error]"),
                              (["--max-file-num=-1"], "max-file-num")]:
            with self.subTest(args=args):
                r = self.orvex("log", "set", *args)
                self.assertTrue(r.stdout.startswith("[USE_ERROR]"), r.stdout)
                self.assertIn(message, r.stdout)
        shown = json.loads(self.orvex("log", "show").stdout)
        self.assertEqual(shown, {"maxFileSize": 20, "maxFileNum": 3, "logLevel": "warning", "logRetentionPeriod": 0})


class DialogueTest(ConfigureCase):
    def test_init_on_a_terminal_reads_secrets_without_echo(self):
        term = self.terminal("configure", "init")
        term.expect_exact("Access Key ID [required]: ")
        term.sendline("AKTERMINAL001")
        term.expect_exact("Secret Access Key [required]: ")
        term.send_password("SKTERMINAL001")
        term.expect_exact("Secret Access Key (again): ")
        term.send_password("SKTERMINAL001")
        term.expect_exact("Region: ")
        term.sendline("r7")
        term.expect_exact("Initialization successful")
        self.assertEqual(term.wait_exit(), 0)
        term.assert_secrets_hidden()
        conf = json.loads(self.store.read_raw())
        self.assertEqual(self.store.decrypt(conf["profiles"][0]["secretAccessKey"], conf), "SKTERMINAL001")
        self.assertEqual(conf["profiles"][0]["region"], "r7")

    def test_ctrl_c_at_the_secret_restores_the_terminal_and_writes_nothing(self):
        term = self.terminal("configure", "init")
        term.expect_exact("Access Key ID [required]: ")
        term.sendline("AK")
        term.expect_exact("Secret Access Key [required]: ")
        term.child.waitnoecho(timeout=5)
        term.send_control("c")
        term.wait_exit()
        self.assertFalse(os.path.exists(self.store.path("config.json")))

    def test_init_through_a_pipe_and_end_of_input(self):
        r = self.orvex("configure", "init", stdin="AKPIPE\nSKPIPE\nSKPIPE\n\n")
        self.assertIn("Initialization successful", r.stdout)
        self.assertNotIn("SKPIPE", r.stdout)
        other = self.new_sandbox()
        r = self.orvex("configure", "init", stdin="AKPIPE\n", sandbox=other)
        self.assertFalse(os.path.exists(os.path.join(other.orvex_dir, "config.json")))
        self.assertNotIn("Initialization successful", r.stdout)

    def test_privacy_question_is_asked_again_after_withdrawal(self):
        self.assertExit(self.set("--cli-access-key=AK", "--cli-secret-key=SK"), 0)
        question = "Agree and continue (y)/Disagree and exit (N):"
        self.assertIn(question, self.orvex("version", stdin="n\n").stdout)
        self.assertIn("Current Parvex version", self.orvex("version", stdin="Y\n").stdout)
        self.assertNotIn(question, self.orvex("version").stdout)
        self.assertExit(self.set("--cli-agree-privacy-statement=false"), 0)
        self.assertIn(question, self.orvex("version", stdin="\n").stdout)


class RenewalTest(ConfigureCase):
    def test_key_store_of_a_year_is_renewed_without_losing_credentials(self):
        self.configured()
        cipher = self.store.path("cipher.json")
        data = self.read_json("cipher.json")
        old_components = data["cryptComponent"]
        data["createTime"] = int(time.time()) - 366 * 86400
        os.chmod(cipher, 0o600)
        with open(cipher, "w") as f:
            f.write(json.dumps(data, indent="\t"))
        os.chmod(cipher, 0o400)
        self.assertExit(self.orvex("configure", "list"), 0)
        renewed = self.read_json("cipher.json")
        self.assertNotEqual(renewed["cryptComponent"], old_components)
        self.assertGreater(renewed["createTime"], int(time.time()) - 600)
        conf = json.loads(self.store.read_raw())
        self.assertEqual(self.store.decrypt(conf["profiles"][0]["accessKeyId"], conf), "AKEXAMPLE0001")
        leftovers = [n for n in os.listdir(self.sandbox.orvex_dir) if "bak" in n]
        self.assertEqual(leftovers, [])


class HelpTest(ConfigureCase):
    def test_help_pages_in_both_languages(self):
        self.configured()
        # The configuration's language chooses the dictionary.
        for lang, description in [("cn", "修改配置项属性或添加新配置项。"),
                                  ("en", "Modify profile attributes or add a new profile.")]:
            with self.subTest(lang=lang):
                self.assertExit(self.set(f"--cli-lang={lang}"), 0)
                r = self.orvex("configure", "set", "--help")
                self.assertIn("Description:\n  " + description, r.stdout)
                self.assertIn("  --cli-read-timeout\n    optional    int       ", r.stdout)
        r = self.orvex("configure", "--help")
        self.assertIn("Available Operations:", r.stdout)
        self.assertIn("  delete\n", r.stdout)
        r = self.orvex("log", "--help")
        self.assertIn("Usage:\n  orvex log <operation>", r.stdout)
        self.assertIn("  show", r.stdout)


if __name__ == "__main__":
    unittest.main()
