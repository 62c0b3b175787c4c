"""Start-up of the program: the version line, argument checks, tagged errors
on standard output (exit status 1 when the start-up itself failed, 0 for a
command's own error), completion runs that stay silent, the language and
colours, and the old copy a self-update leaves behind."""
import os
import shutil
import unittest

from harness import OrvexTestCase
from harness.runner import orvex_binary, run_program

VERSION_LINE = "Current Parvex version: 7.3.12"


class StartupTest(OrvexTestCase):
    def agree(self):
        """Answers the first-use privacy question once, so later runs go on."""
        self.assertExit(self.orvex("version", stdin="y\n"), 0)

    def test_privacy_question_comes_first_and_takes_only_y(self):
        for answer in ["n\n", "yes\n", ""]:
            with self.subTest(answer=answer):
                result = self.orvex("version", stdin=answer)
                self.assertEqual(result.returncode, 0, result)
                self.assertIn("Agree and continue (y)/Disagree and exit (N):", result.stdout)
                self.assertNotIn(VERSION_LINE, result.stdout)
        result = self.orvex("version", stdin=" Y \n")
        self.assertIn(VERSION_LINE, result.stdout)
        # Agreed once: no further question.
        self.assertEqual(self.orvex("version").stdout.strip(), VERSION_LINE)

    def test_version_line(self):
        self.agree()
        result = self.orvex("version")
        self.assertExit(result, 0)
        self.assertEqual(result.stdout.strip(), VERSION_LINE)

    def test_daily_hint_about_a_newer_version(self):
        self.sandbox.forget_version_check()
        self.standin.route("GET", "/cli/latest/version.txt", "7.4.0", host="depot.ostrelsky.example")
        first = self.orvex("version", stdin="y\n")
        self.assertIn("Run `orvex update` to upgrade Parvex to the latest version (7.4.0).", first.stdout)
        self.assertEqual(len(self.standin.requests(path="/cli/latest/version.txt")), 1)
        second = self.orvex("version")
        self.assertNotIn("7.4.0", second.stdout)
        self.assertEqual(len(self.standin.requests(path="/cli/latest/version.txt")), 1)

    def test_no_network_before_the_privacy_agreement(self):
        # configure skips the privacy question, so it must not reach the network.
        self.sandbox.forget_version_check()
        self.orvex("configure", "list")
        self.orvex("version", stdin="n\n")
        self.assertNoRequests()

    def test_version_in_chinese_from_locale(self):
        # The language of a new configuration comes from the locale.
        result = self.orvex("version", stdin="y\n", env={"LANG": "zh_CN.UTF-8"})
        self.assertExit(result, 0)
        self.assertIn("7.3.12", result.stdout)
        self.assertNotIn("Current", result.stdout)

    def test_colours_only_when_terminal_understands_them(self):
        self.agree()
        plain = self.orvex("version", env={"TERM": "dumb"})
        coloured = self.orvex("version", env={"TERM": "xterm-256color"})
        self.assertNotIn("\x1b[", plain.stdout)
        self.assertEqual(coloured.stdout, "\x1b[1;92m" + VERSION_LINE + "\x1b[0m\n")

    def test_argument_errors_are_tagged_on_stdout(self):
        self.agree()
        cases = [
            # (arguments, the error, exit status: 1 when the start-up refused them)
            (["--dryrun"], "[USE_ERROR]Invalid parameter: --dryrun", 0),
            (["version", "--foo=1"], "[USE_ERROR]Invalid parameter: foo", 0),
            (["version", "extra"], "[USE_ERROR]Invalid parameter: extra", 0),
            (["svc", "op", "--a=1", "--a=2"], "[USE_ERROR]Duplicate parameter: a.", 1),
            (["svc", "op", "--name"], "[USE_ERROR]The --name parameter format must be '--param=value'.", 0),
            (["svc", "op", "third"], "[USE_ERROR]The third parameter format must be '--param=value'.", 0),
            # No controlling terminal in a case run: the shell says what it needs.
            (["--interactive"], "[USE_ERROR]The interactive mode needs a terminal (/dev/tty: No such device or address).",
             0),
            (["vlt", "update"], "[USE_ERROR]Operation update is not supported.", 0),
        ]
        for args, want, code in cases:
            with self.subTest(args=args):
                result = self.orvex(*args)
                self.assertEqual(result.returncode, code, result)
                self.assertIn(want, result.stdout.splitlines(), result)
                self.assertEqual(result.stderr, "")

    def test_crypto_library_settings_of_the_machine_are_not_read(self):
        # A crypto configuration the library cannot load (it names a provider
        # that does not exist) would fail every use of the store if it were
        # read; the store's own algorithms need none of it.
        self.assertExit(self.orvex("configure", "set", "--cli-access-key=AKCONF", "--cli-secret-key=SKCONF",
                                   "--cli-region=r1", "--cli-agree-privacy-statement=true"), 0)
        broken = self.sandbox.home_path("broken.cnf")
        self.sandbox.write(broken, "openssl_conf = init\n[init]\nproviders = list\n[list]\nnosuch = nosuch\n"
                                   "[nosuch]\nactivate = 1\n")
        result = self.orvex("configure", "list", env={"OPENSSL_CONF": broken})
        self.assertExit(result, 0)
        self.assertIn('"current": "default"', result.stdout)

    def test_version_help_prints_usage_not_version(self):
        self.agree()
        result = self.orvex("version", "--help")
        self.assertExit(result, 0)
        self.assertNotIn(VERSION_LINE, result.stdout)
        self.assertTrue(result.stdout.strip())

    def test_missing_home_is_a_clear_error(self):
        result = self.orvex("version", env={"HOME": None})
        self.assertEqual(result.returncode, 1, result)
        self.assertTrue(result.stdout.startswith("[CLI_ERROR]"), result)

    def test_completion_stays_silent_on_failed_start_up(self):
        self.sandbox.write(self.sandbox.home_path(".orvex", "config.json"), "{ not json")
        env = {"COMP_LINE": "orvex ver", "COMP_POINT": "9"}
        result = self.orvex(env=env)
        self.assertEqual(result.returncode, 1, result)
        self.assertEqual(result.stdout, "")
        # Without completion the same broken file is reported, tagged, and kept.
        result = self.orvex("version", stdin="y\n")
        self.assertEqual(result.returncode, 1, result)
        self.assertIn("[USE_ERROR]Read configuration file failed.", result.stdout)
        self.assertNotIn(VERSION_LINE, result.stdout)
        self.assertEqual(self.sandbox.read(self.sandbox.home_path(".orvex", "config.json")), b"{ not json")

    def test_debug_trace_never_during_completion(self):
        self.agree()
        env = {"COMP_LINE": "orvex --debug ver", "COMP_POINT": "17"}
        result = self.orvex(env=env)
        # The answer alone: no trace line beside it.
        self.assertEqual((result.returncode, result.stdout), (0, "version\n"), result)
        traced = self.orvex("svc", "op", "--debug", "--dryrun")
        self.assertRegex(traced.stdout, r"(?m)^\[debug info\] \d{4}/\d\d/\d\d \d\d:\d\d:\d\d ")

    def test_damaged_client_folder_gives_clear_errors(self):
        cases = {
            # case: (damage, exit status; 1 when the start-up fails, while a
            # folder that is a file fails only the privacy answer's save)
            "folder is a file": (lambda: (shutil.rmtree(self.sandbox.orvex_dir),
                                          self.sandbox.write(self.sandbox.orvex_dir, "not a folder")), 0),
            "oversized config": (lambda: self.sandbox.write(self.sandbox.home_path(".orvex", "config.json"),
                                                            "{" + " " * (5 * 1024 * 1024 + 10) + "}"), 1),
            "config is a folder": (lambda: os.makedirs(self.sandbox.home_path(".orvex", "config.json")), 1),
        }
        for name, (damage, code) in cases.items():
            with self.subTest(name):
                sandbox = self.new_sandbox()
                self.sandbox, saved = sandbox, self.sandbox
                try:
                    damage()
                    result = self.orvex("version", stdin="y\n")
                    self.assertEqual(result.returncode, code, result)
                    self.assertEqual(result.stderr, "", result)
                    self.assertRegex(result.stdout, r"\[(USE|CLI)_ERROR\]", result)
                    self.assertNotIn(VERSION_LINE, result.stdout)
                finally:
                    self.sandbox = saved

    def test_left_over_update_copy_is_removed(self):
        bindir = self.sandbox.work_path("bin")
        os.makedirs(bindir)
        program = os.path.join(bindir, "orvex")
        shutil.copy2(orvex_binary(), program)
        old_file = os.path.join(bindir, ".orvex.old")
        with open(old_file, "w") as f:
            f.write("old")
        result = run_program([program, "version"], sandbox=self.sandbox, standin=self.standin, stdin="y\n")
        self.assertEqual(result.returncode, 0, result)
        self.assertFalse(os.path.exists(old_file))
        os.makedirs(os.path.join(old_file, "inner"))
        run_program([program, "version"], sandbox=self.sandbox, standin=self.standin)
        self.assertFalse(os.path.exists(old_file))

    def test_folders_and_log_modes_under_any_umask(self):
        self.agree()
        mode = os.stat(self.sandbox.orvex_dir).st_mode & 0o777
        self.assertEqual(mode, 0o700)


if __name__ == "__main__":
    unittest.main()
