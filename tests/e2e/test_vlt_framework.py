"""The storage tool's framework as a user meets it through `orvex vlt`: the
configuration file written on first use and read back, credentials stored
so that an independent reader decrypts them, help, version, exit codes, bad
options, the tool's own shell and its interrupt."""
import os
import signal
import stat
import time
import unittest

from harness import OrvexTestCase
from vlt_oracle import decrypt, key_files, read_config

KEY_ORDER = [
    "endpoint", "ak", "sk", "token", "cname", "endpointCrr", "akCrr", "skCrr", "tokenCrr", "cnameCrr",
    "connectTimeout", "socketTimeout", "maxRetryCount", "maxConnections", "defaultBigfileThreshold",
    "defaultPartSize", "defaultParallels", "defaultJobs", "defaultJobsCacheCount", "rateLimitThreshold",
    "sdkLogBackups", "sdkLogLevel", "sdkLogPath", "sdkMaxLogSize", "utilLogBackups", "utilLogLevel",
    "utilLogPath", "utilMaxLogSize", "writeBufferIoSize", "readBufferIoSize", "recordMaxLogSize",
    "recordBackups", "humanReadableFormat", "showProgressBar", "showStartTime", "helpLanguage",
    "defaultTempFileDir", "defaultOutputDirectory", "checkSourceChange", "skipCheckEmptyFolder",
    "fsyncForDownload", "memoryEconomicalScanForUpload", "forceOverwriteForDownload",
    "panicForSymbolicLinkCircle", "autoChooseSecurityProvider", "fastFailThreshold",
    "abortHttpStatusForResumableTasks", "showBytesForCopy", "proxyFromEnv", "proxyUrl", "noProxyUrl",
    "signature", "faultTolerantMode", "loggerTimeLoc",
]


class VltFrameworkTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        # The client's privacy question is answered once per HOME.
        self.assertExit(self.orvex("version", stdin="y\n"), 0)

    def vlt(self, *args, **kwargs):
        return self.orvex("vlt", *args, **kwargs)

    @property
    def config_path(self):
        return self.sandbox.home_path(".vltutilconfig")

    def test_first_run_writes_a_complete_configuration(self):
        result = self.vlt("version")
        self.assertExit(result, 0)
        self.assertEqual(result.lines, ["vltutil version:5.5.9, vltsdk version:3.24.12",
                                        "operating system:linux, arch:amd64"])
        with open(self.config_path) as f:
            lines = f.read().splitlines()
        self.assertEqual([line.split("=", 1)[0] for line in lines], KEY_ORDER)
        self.assertIn("loggerTimeLoc=UTC,0", lines)
        self.assertEqual(stat.S_IMODE(os.stat(self.config_path).st_mode), 0o600)
        before = open(self.config_path).read()
        self.assertExit(self.vlt("version"), 0)
        self.assertEqual(open(self.config_path).read(), before)

    def test_exit_codes_and_bad_input(self):
        cases = [
            (("nosuch",), 3, 'Error: No such command: "nosuch", please try "help" for more information!'),
            (("config", "-nosuch"), 3, "Error: flag provided but not defined: -nosuch"),
            (("config", "-e"), 3, "Error: flag needs an argument: -e"),
            (("config", "-interactive=maybe"), 3, 'Error: invalid boolean value "maybe" for -interactive: parse error'),
            (("config", "extra"), 3, "Error: Invalid args: [extra]"),
            (("help", "a", "b"), 3, "Error: Invalid args, please refer to help doc"),
            (("help", "nosuch"), 3, 'Error: No such command: "nosuch", please try "help" for more information!'),
            (("version", "x", "y"), 3, "Error: Invalid args: [x y]"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = self.vlt(*args)
                self.assertExit(result, code)
                self.assertIn(message, result.lines)

    def test_usage_page_lists_the_registered_commands(self):
        result = self.vlt("help")
        self.assertExit(result, 0)
        out = result.stdout
        self.assertTrue(out.startswith("Usage: vltutil [command] [args...] [options...]\n"), out)
        other = out.split("Other commands:", 1)[1]
        names = [line.split()[0] for line in other.splitlines() if line.startswith("  ") and line[2] != " "]
        self.assertEqual(names, ["archive", "clear", "config", "hash", "help", "version"])
        self.assertIn("  help          [command]", out)
        page = self.vlt("help", "config")
        self.assertExit(page, 0)
        self.assertIn("  vltutil config -interactive [-crr] [-config=xxx]", page.lines)

    def test_help_in_chinese_under_a_chinese_locale(self):
        home = self.new_sandbox()
        self.assertExit(self.orvex("version", stdin="y\n", sandbox=home), 0)
        result = self.orvex("vlt", "help", env={"LANG": "zh_CN.UTF-8"}, sandbox=home)
        self.assertExit(result, 0)
        self.assertTrue(result.stdout.startswith("用法： vltutil [command]"), result.stdout)
        self.assertIn("辅助命令：", result.lines)
        self.assertIn("helpLanguage=Chinese", open(home.home_path(".vltutilconfig")).read())
        # The setting decides, whatever the locale says later.
        again = self.orvex("vlt", "help", sandbox=home)
        self.assertIn("辅助命令：", again.lines)

    def test_config_stores_credentials_an_independent_reader_decrypts(self):
        self.sandbox.write(os.path.join(self.sandbox.home, "notes.txt"), "mine")
        result = self.vlt("config", "-i=AKID-1", "-k=SECRET/KEY+1", "-t=TOKEN-1", "-e=http://127.0.0.1:9")
        self.assertExit(result, 0)
        self.assertIn("Update config file successfully!", result.lines)
        values = read_config(self.config_path)
        self.assertEqual(values["endpoint"], "http://127.0.0.1:9")
        self.assertEqual(values["token"], "TOKEN-1")
        self.assertNotIn("AKID-1", open(self.config_path).read())
        self.assertEqual(decrypt(values["ak"], self.sandbox.home, "ak"), "AKID-1")
        self.assertEqual(decrypt(values["sk"], self.sandbox.home, "sk"), "SECRET/KEY+1")
        for path in key_files(self.sandbox.home, "sk"):
            self.assertEqual(stat.S_IMODE(os.stat(path).st_mode), 0o600)
        self.assertEqual(open(self.sandbox.home_path("notes.txt")).read(), "mine")
        # Without a token the stored one is cleared; -crr leaves the main keys.
        self.assertExit(self.vlt("config", "-crr", "-i=AKCRR", "-k=SKCRR"), 0)
        values2 = read_config(self.config_path)
        self.assertEqual(values2["ak"], values["ak"])
        self.assertEqual(values2["tokenCrr"], "")
        self.assertEqual(decrypt(values2["akCrr"], self.sandbox.home, "akCrr"), "AKCRR")

    def test_hand_typed_credentials_are_used_and_encrypted_on_the_next_read(self):
        self.assertExit(self.vlt("version"), 0)
        text = open(self.config_path).read()
        text = text.replace("ak=*** Provide your Access Key ***", "ak =  PLAIN-AK")
        with open(self.config_path, "w") as f:
            f.write(text)
        self.assertExit(self.vlt("help"), 0)
        values = read_config(self.config_path)
        self.assertNotEqual(values["ak"], "PLAIN-AK")
        self.assertEqual(decrypt(values["ak"], self.sandbox.home, "ak"), "PLAIN-AK")
        self.assertEqual(values["sk"], "*** Provide your Secret Key ***")

    def test_second_configuration_file_keeps_the_first_ones_credentials(self):
        self.assertExit(self.vlt("config", "-i=FIRST", "-k=FIRST-SK", "-e=http://a"), 0)
        other = os.path.join(self.sandbox.home, "other.cfg")
        with open(other, "w") as f:
            f.write("endpoint=http://b\n")
        self.assertExit(self.vlt("config", "-i=SECOND", "-k=SECOND-SK", "-config=" + other), 0)
        first = read_config(self.config_path)
        self.assertEqual(decrypt(first["ak"], self.sandbox.home, "ak"), "FIRST")
        second = read_config(other)
        self.assertEqual(decrypt(second["ak"], self.sandbox.home, "ak", "other.cfg"), "SECOND")
        self.assertEqual(second["endpoint"], "http://b")

    def test_unusable_configuration_files(self):
        bad = os.path.join(self.sandbox.home, "bad.cfg")
        with open(bad, "wb") as f:
            f.write(b"endpoint=x\n\x00\x01\xfe garbage\n")
        result = self.vlt("help", "-config=" + bad)
        self.assertExit(result, 5)
        self.assertIn(f"Error: Configuration file [{bad}] is not well-formed", result.lines)
        self.assertEqual(open(bad, "rb").read(), b"endpoint=x\n\x00\x01\xfe garbage\n")
        missing = self.vlt("help", "-config=" + os.path.join(self.sandbox.home, "nope.cfg"))
        self.assertExit(missing, 5)
        folder = self.vlt("help", "-config=" + self.sandbox.work)
        self.assertExit(folder, 5)

    def test_interactive_config_hides_secret_key_and_token(self):
        term = self.terminal("vlt", "config", "-interactive")
        term.expect_exact("Please input your ak:")
        term.sendline("TYPED-AK")
        term.expect_exact("Please input your sk:")
        term.send_password("TYPED-SECRET")
        term.expect_exact("Please input your endpoint:")
        term.sendline("http://127.0.0.1:1")
        term.expect_exact("Please input your token:")
        term.send_password("TYPED-TOKEN")
        term.expect_exact("Update config file successfully!")
        self.assertEqual(term.wait_exit(), 0)
        term.assert_secrets_hidden()
        values = read_config(self.config_path)
        self.assertEqual(decrypt(values["sk"], self.sandbox.home, "sk"), "TYPED-SECRET")
        self.assertEqual(values["token"], "TYPED-TOKEN")

    def test_shell_runs_lines_until_exit_or_end_of_input(self):
        result = self.vlt(stdin="version\n\nvltutil\nvltutil version\nnosuch\n")
        self.assertExit(result, 3)
        self.assertIn("Enter \"exit\" or \"quit\" to logout", result.lines)
        self.assertEqual(result.stdout.count("vltutil version:5.5.9"), 2)
        self.assertEqual(result.stdout.count("Error: Invalid input, please try again"), 2)
        done = self.vlt(stdin="nosuch\nversion\nQuit\nnosuch\n")
        self.assertExit(done, 0)

    def test_shell_answers_prompts_from_the_same_input(self):
        result = self.vlt(stdin="config -interactive\nPIPED-AK\n\nhttp://h\n\nexit\n")
        self.assertExit(result, 0)
        values = read_config(self.config_path)
        self.assertEqual(decrypt(values["ak"], self.sandbox.home, "ak"), "PIPED-AK")
        self.assertEqual(values["endpoint"], "http://h")

    def test_tool_log_masks_credentials(self):
        lines = "config -i=AK-SECRET -k SK-SECRET -e=http://h\nhelp -proxy-url=http://u:PW-SECRET@p:1\nexit\n"
        self.assertExit(self.vlt(stdin=lines), 0)
        log = open(self.sandbox.home_path(".vltutil_log", "vltutil.log")).read()
        self.assertIn('User input command "help -proxy-url=http://u:xxx@p:1 "', log)
        for secret in ("AK-SECRET", "SK-SECRET", "PW-SECRET"):
            self.assertNotIn(secret, log)

    def test_one_shot_line_reaches_the_log(self):
        self.assertExit(self.vlt("help", "-i=AK-SECRET", "-k", "SK-SECRET"), 0)
        log = open(self.sandbox.home_path(".vltutil_log", "vltutil.log")).read()
        self.assertIn('User input command "help -i=xxx -k xxx "', log)
        self.assertNotIn("SECRET", log)

    def test_update_without_a_release_site_changes_nothing(self):
        refused = self.vlt("update")
        self.assertIn("[USE_ERROR]", refused.stdout)
        self.assertExit(self.vlt("config", "-i=AK", "-k=SK", "-e=http://127.0.0.1:9"), 0)
        result = self.vlt(stdin="update -f\nexit\n")
        self.assertEqual(result.returncode, 255, result)
        self.assertIn('-->Error: Get "latest.json": unsupported protocol scheme ""\n', result.stdout)
        binary = os.path.realpath(os.environ["ORVEX_BIN"])
        self.assertFalse(os.path.exists(os.path.join(os.path.dirname(binary), ".temp_" + os.path.basename(binary))))

    def test_interrupt_in_the_shell_exits_with_nine(self):
        term = self.terminal("vlt")
        term.expect_exact("-->")
        time.sleep(0.2)
        os.kill(term.child.pid, signal.SIGINT)
        self.assertEqual(term.wait_exit(), 9)


if __name__ == "__main__":
    unittest.main()
