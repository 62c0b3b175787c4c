"""`orvex update` against the stand-in package depository: the program is
replaced only after its SHA-256 check passes, the old copy stays beside it
until the next start, and a refused update leaves the installed program."""
import os
import platform
import shutil
import unittest

from harness import OrvexTestCase, Response, orvex_binary, run_program
from test_meta import DEPOT, digest, make_zip

ARCH = "arm64" if platform.machine() in ("aarch64", "arm64") else "amd64"
PACKAGE = f"/cli/latest/ostrelsky-cli-linux-{ARCH}.zip"
VERSION = "/cli/latest/version.txt"


class UpdateTest(OrvexTestCase):
    timeout = 60

    def setUp(self):
        super().setUp()
        self.bindir = self.sandbox.work_path("bin")
        os.makedirs(self.bindir)
        self.program = os.path.join(self.bindir, "orvex")
        shutil.copy2(orvex_binary(), self.program)
        with open(self.program, "rb") as f:
            self.original = f.read()
        self.assertExit(self.run_copy("version", stdin="y\n"), 0)
        self.standin.clear()

    def run_copy(self, *args, stdin=None):
        return run_program([self.program, *args], sandbox=self.sandbox, standin=self.standin, stdin=stdin,
                           timeout=self.timeout)

    def serve(self, version, package, companion=None):
        self.standin.route("GET", VERSION, Response(200, {}, version), host=DEPOT)
        self.standin.route("GET", PACKAGE, Response(200, {}, package), host=DEPOT)
        text = companion if companion is not None else digest(package) + "  " + os.path.basename(PACKAGE)
        self.standin.route("GET", PACKAGE + ".sha256", Response(200, {}, text), host=DEPOT)

    def test_update_replaces_the_program(self):
        # The new build is this very program, so the next start can be seen
        # removing the old copy.
        package = make_zip([("orvex", self.original), ("readme.md", b"# notes")])
        self.serve("7.3.13\r\n", package)
        result = self.run_copy("update", "-y")
        self.assertExit(result, 0)
        self.assertIn("Upgrade successful.", result.stdout, result)
        old = os.path.join(self.bindir, ".orvex.old")
        self.assertTrue(os.path.exists(old))
        self.assertTrue(os.access(self.program, os.X_OK))
        self.assertEqual(os.stat(os.path.join(self.bindir, "readme.md")).st_mode & 0o777, 0o600)
        self.assertFalse(os.path.exists(os.path.join(self.bindir, ".orvex.new")))
        paths = [r.path for r in self.standin.requests()]
        self.assertEqual(paths, [VERSION, PACKAGE, PACKAGE + ".sha256"])
        self.assertExit(self.run_copy("version"), 0)
        self.assertFalse(os.path.exists(old))

    def test_refused_updates_leave_the_program(self):
        cases = [
            ("digest differs", make_zip([("orvex", b"#!/bin/sh\necho new\n")]), "f" * 64,
             "[CLI_ERROR]Upgrade failed. Cause: Package failed integrity check."),
            ("companion with a line end", make_zip([("orvex", b"new")]), "LINE_END",
             "[CLI_ERROR]Upgrade failed. Cause: Package failed integrity check."),
            ("documentation outside", make_zip([("../x.md", b"x"), ("orvex", b"new")]), None,
             "[CLI_ERROR]Upgrade failed. Cause: Invalid decompression file path."),
            ("too many entries", make_zip([("orvex", b"new")] + [(f"d{i}.md", b"d") for i in range(1024)]), None,
             "[CLI_ERROR]Upgrade failed. Cause: Too many files decompressed."),
            ("not a zip", b"not a zip at all", None, "[CLI_ERROR]Upgrade failed. Cause: "),
        ]
        for name, package, companion, printed in cases:
            with self.subTest(name):
                self.standin.clear()
                if companion == "LINE_END":
                    companion = digest(package) + "\n"
                self.serve("9.0.0", package, companion)
                result = self.run_copy("update", "-y")
                self.assertExit(result, 0)
                self.assertIn(printed, result.stdout, result)
                self.assertIn("Download the latest version from", result.stdout)
                with open(self.program, "rb") as f:
                    self.assertEqual(f.read(), self.original)
                self.assertEqual(sorted(os.listdir(self.bindir)), ["orvex"])

    def test_latest_version_and_questions(self):
        self.standin.route("GET", VERSION, Response(200, {}, "7.3.12\n"), host=DEPOT)
        result = self.run_copy("update")
        self.assertIn("The current version 7.3.12 is the latest.", result.stdout)
        self.standin.route("GET", VERSION, Response(200, {}, "7.3.12 "), host=DEPOT)
        result = self.run_copy("update", stdin="n\n")
        self.assertIn("Parvex will be upgraded to the latest version. Continue? (y/N): ", result.stdout)
        self.assertIn("Upgrade canceled.", result.stdout)
        self.assertEqual([r.path for r in self.standin.requests()], [VERSION, VERSION])

    def test_unavailable_depository(self):
        self.standin.route("GET", VERSION, Response(503, {}, "maintenance"), host=DEPOT)
        result = self.run_copy("update")
        self.assertIn("[USE_ERROR]Upgrade failed. Cause: Failed to obtain the latest version.", result.stdout, result)
        result = self.run_copy("update", "now")
        self.assertIn("[USE_ERROR]Invalid parameter: now", result.stdout)


if __name__ == "__main__":
    unittest.main()
