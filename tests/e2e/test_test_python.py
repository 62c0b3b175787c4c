"""tools/test-python.sh, which chooses (and if need be makes) the python of
every test. Nothing here reaches python's package index: pip is pointed at a
closed loopback port."""

import ast
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ.get("ORVEX_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", "..")
SCRIPT = os.path.join(SOURCE, "tools", "test-python.sh")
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



def imported_modules(roots):
    """The top-level modules the python files under `roots` import, less the
    standard library and the files and folders of `roots` themselves."""
    local, found = set(), set()
    for root in roots:
        for folder, dirs, files in os.walk(root):
            local.update(dirs)
            for name in files:
                if not name.endswith(".py"):
                    continue
                local.add(name[:-3])
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    tree = ast.parse(f.read())
                for node in ast.walk(tree):
                    if isinstance(node, ast.Import):
                        found.update(a.name.split(".")[0] for a in node.names)
                    elif isinstance(node, ast.ImportFrom) and node.level == 0 and node.module:
                        found.add(node.module.split(".")[0])
    return found - local - set(sys.stdlib_module_names)


class PackageListTest(unittest.TestCase):
    def test_every_module_the_tests_and_benchmarks_import_is_installed_by_a_list(self):
        # A plain Debian machine has only what the package list installs and
        # what pip adds from the requirements file.
        debian = subprocess.run(
            ["bash", "-c", f'source "{SOURCE}/tools/python-modules.sh"; python_modules "$1"', "_",
             os.path.join(SOURCE, "tools", "debian-packages.txt")],
            capture_output=True, text=True, check=True).stdout.split()
        with open(os.path.join(SOURCE, "tools", "test-requirements.txt"), encoding="utf-8") as f:
            pip = [re.match(r"[A-Za-z0-9_.-]+", line).group(0).replace("-", "_")
                   for line in f if line.strip() and not line.startswith("#")]
        roots = [os.path.join(SOURCE, d) for d in ("tests", "bench", "tools")]
        self.assertEqual(sorted(imported_modules(roots) - set(debian) - set(pip)), [])


if __name__ == "__main__":
    unittest.main()
