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


def debian_modules():
    """The modules of the Debian packages of tools/debian-packages.txt."""
    return subprocess.run(
        ["bash", "-c", f'source "{SOURCE}/tools/python-modules.sh"; python_modules "$1"', "_",
         os.path.join(SOURCE, "tools", "debian-packages.txt")],
        capture_output=True, text=True, check=True).stdout.split()


def lacks_moto(python, env):
    return subprocess.run([python, "-c", "import moto"], env=env, capture_output=True).returncode != 0


def write_module(root, dotted, body=""):
    """An empty package for every part of `dotted`, `body` in the last."""
    folder = root
    for part in dotted.split("."):
        folder = os.path.join(folder, part)
        os.makedirs(folder, exist_ok=True)
        init = os.path.join(folder, "__init__.py")
        if not os.path.exists(init):
            with open(init, "w") as f:
                f.write("")
    with open(os.path.join(folder, "__init__.py"), "w") as f:
        f.write(body)


class TestPythonTest(unittest.TestCase):
    """The two machines are faked whatever this one has: the python3 on PATH
    is this python under a name of its own, and PYTHONPATH gives it (and any
    environment made of it) the tests' modules as empty ones, with or without
    moto."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="orvex-test-python-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.env_dir = os.path.join(self.dir, "env")
        self.python = os.path.join(self.dir, "bin", "python3")
        os.mkdir(os.path.dirname(self.python))
        os.symlink(os.path.realpath(sys.executable), self.python)
        self.modules = os.path.join(self.dir, "modules")
        for name in debian_modules():
            if name != "ensurepip":  # the environment is made with the real one
                write_module(self.modules, name)

    def env(self):
        """The script's environment: the fake python first on PATH, pip at a closed port."""
        return {"PATH": f"{os.path.dirname(self.python)}:/usr/bin:/bin", "HOME": self.dir, "LANG": "C.UTF-8",
                "PYTHONPATH": self.modules, "ORVEX_TEST_ENV": self.env_dir, "PIP_CONFIG_FILE": os.devnull,
                "PIP_INDEX_URL": "http://127.0.0.1:9/simple", "PIP_RETRIES": "0"}

    def choose(self, *args):
        return subprocess.run([SCRIPT, *args], env=self.env(), capture_output=True, text=True, timeout=300)

    def test_a_python_that_has_every_module_is_used_as_it_is(self):
        write_module(self.modules, "moto.server")
        for args in [(), ("--find",)]:
            with self.subTest(args=args):
                result = self.choose(*args)
                self.assertEqual((result.returncode, result.stdout, result.stderr), (0, self.python + "\n", ""))
                self.assertFalse(os.path.exists(self.env_dir), "nothing is made")

    def test_without_moto_and_without_the_index_one_message_names_the_command(self):
        # Hidden from every python of the run, pip included: an import fails,
        # and the version pip finds is not the one required.
        write_module(self.modules, "moto", 'raise ImportError("no moto on this machine")\n')
        info = os.path.join(self.modules, "moto-0.0.dist-info")
        os.mkdir(info)
        with open(os.path.join(info, "METADATA"), "w") as f:
            f.write("Metadata-Version: 2.1\nName: moto\nVersion: 0.0\n")
        self.assertTrue(lacks_moto(self.python, self.env()))
        found = self.choose("--find")
        self.assertEqual((found.returncode, found.stdout, found.stderr), (0, self.python + "\n", ""))
        self.assertFalse(os.path.exists(self.env_dir), "--find makes nothing")

        result = self.choose()
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stdout, "", "no python is chosen")
        env_python = os.path.join(self.env_dir, "bin", "python3")
        self.assertIn(f"make test: {self.python} lacks moto.server; setting up {self.env_dir}", result.stderr)
        self.assertIn("make test: pip could not install", result.stderr)
        self.assertIn(f"  {env_python} -m pip install -r ", result.stderr)
        self.assertEqual(result.stderr.count("make test: "), 2, result.stderr)  # what is made, then why it failed
        # The environment stays, lacking moto: the command named completes it.
        self.assertTrue(lacks_moto(env_python, self.env()))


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
        debian = debian_modules()
        with open(os.path.join(SOURCE, "tools", "test-requirements.txt"), encoding="utf-8") as f:
            pip = [re.match(r"[A-Za-z0-9_.-]+", line).group(0).replace("-", "_")
                   for line in f if line.strip() and not line.startswith("#")]
        roots = [os.path.join(SOURCE, d) for d in ("tests", "bench", "tools")]
        self.assertEqual(sorted(imported_modules(roots) - set(debian) - set(pip)), [])


if __name__ == "__main__":
    unittest.main()
