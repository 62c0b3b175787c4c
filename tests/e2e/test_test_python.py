"""tools/test-python.sh, which chooses (and if need be makes) the python of
every test. Nothing here reaches python's package index: pip is pointed at a
closed loopback port."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.environ.get("ORVEX_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", ".."),
                      "tools", "test-python.sh")
DEBIAN_PYTHON = "/usr/bin/python3"


def lacks_moto(python):
    return subprocess.run([python, "-c", "import moto"], capture_output=True).returncode != 0


class TestPythonTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orvex-test-python-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.env_dir = os.path.join(self.dir, "env")

    def choose(self, python_dir, *args):
        """Runs the script with `python_dir` first on PATH, pip at a closed port."""
        env = {"PATH": f"{python_dir}:/usr/bin:/bin", "HOME": self.dir, "LANG": "C.UTF-8",
               "ORVEX_TEST_ENV": self.env_dir, "PIP_CONFIG_FILE": os.devnull,
               "PIP_INDEX_URL": "http://127.0.0.1:9/simple", "PIP_RETRIES": "0"}
        return subprocess.run([SCRIPT, *args], env=env, capture_output=True, text=True, timeout=300)

    def test_a_python_that_has_every_module_is_used_as_it_is(self):
        # The python running this test has them all.
        for args in [(), ("--find",)]:
            with self.subTest(args=args):
                result = self.choose(os.path.dirname(sys.executable), *args)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertEqual(os.path.realpath(result.stdout.strip()), os.path.realpath(sys.executable))
                self.assertFalse(os.path.exists(self.env_dir), "nothing is made")

    def test_without_moto_and_without_the_index_one_message_names_the_command(self):
        if not os.access(DEBIAN_PYTHON, os.X_OK) or not lacks_moto(DEBIAN_PYTHON):
            self.skipTest(f"needs a {DEBIAN_PYTHON} without moto")
        found = self.choose("/usr/bin", "--find")
        self.assertEqual((found.returncode, found.stdout, found.stderr), (0, DEBIAN_PYTHON + "\n", ""))
        self.assertFalse(os.path.exists(self.env_dir), "--find makes nothing")

        result = self.choose("/usr/bin")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout, "", "no python is chosen")
        env_python = os.path.join(self.env_dir, "bin", "python3")
        self.assertIn("make test: pip could not install", result.stderr)
        self.assertIn(f"  {env_python} -m pip install -r ", result.stderr)
        self.assertEqual(result.stderr.count("make test: "), 2, result.stderr)  # what is made, then why it failed
        # The environment stays, lacking moto: the command named completes it.
        self.assertTrue(lacks_moto(env_python))


if __name__ == "__main__":
    unittest.main()
