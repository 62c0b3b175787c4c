"""unittest base class for end-to-end cases."""

import unittest

from .runner import Sandbox, run_orvex
from .standin import StandIn
from .terminal import spawn_orvex


def _problems(result):
    return (len(result.failures) + len(result.errors)
            + len(getattr(result, "unexpectedSuccesses", ())))


class OrvexTestCase(unittest.TestCase):
    """One stand-in per class (`cls.standin`), one fresh sandbox per test
    (`self.sandbox`: HOME and working folder).

    Routes added in setUpClass (after super().setUpClass()) serve every test;
    routes added inside a test, and all records, are dropped after it.
    A failed test keeps its sandbox and prints where it is.
    """

    use_standin = True
    timeout = 30
    # The program checks for a newer version once a day, on the network. A
    # fresh HOME counts as "checked today" unless a class turns this off.
    version_checked_today = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.standin = StandIn().start() if cls.use_standin else None
        if cls.standin is not None:
            cls.addClassCleanup(cls.standin.stop)

    def setUp(self):
        super().setUp()
        self.sandbox = self.new_sandbox()
        if self.standin is not None:
            mark = self.standin.routes.mark()
            self.standin.clear()
            self.addCleanup(self.standin.clear)
            self.addCleanup(self.standin.routes.drop_since, mark)

    def new_sandbox(self):
        """Another fresh sandbox, cleaned up like the first."""
        sandbox = Sandbox(self.id().rsplit(".", 2)[-1])
        self._sandboxes.append(sandbox)
        if self.version_checked_today:
            sandbox.mark_version_checked()
        return sandbox

    def run(self, result=None):
        if result is None:
            result = self.defaultTestResult()
        before = _problems(result)
        self._sandboxes = []
        try:
            return super().run(result)
        finally:
            failed = _problems(result) > before
            for sandbox in self._sandboxes:
                sandbox.finish(failed)

    def orvex(self, *args, stdin=None, env=None, timeout=None, sandbox=None):
        """Runs the program with `args`; returns its Result."""
        return run_orvex(list(args), sandbox=sandbox or self.sandbox, standin=self.standin,
                         stdin=stdin, env=env, timeout=timeout or self.timeout)

    def terminal(self, *args, env=None, timeout=10, sandbox=None, dimensions=(24, 80)):
        """Starts the program on a pty; closed after the test."""
        term = spawn_orvex(list(args), sandbox=sandbox or self.sandbox, standin=self.standin,
                           env=env, timeout=timeout, dimensions=dimensions)
        self.addCleanup(term.close)
        return term

    def set_vlt_config(self, **values):
        """Sets keys of the storage tool's configuration file in this
        sandbox (written by `vlt config` before); keys it lacks stay out."""
        path = self.sandbox.home_path(".vltutilconfig")
        with open(path) as f:
            lines = f.read().splitlines()
        out = []
        for line in lines:
            key = line.split("=", 1)[0]
            out.append(f"{key}={values[key]}" if key in values else line)
        with open(path, "w") as f:
            f.write("\n".join(out) + "\n")

    def configure_aksk_profile(self):
        """Accepts the first-run notice and sets the default profile to the
        test keys in region r1 (AKSK), as a service call needs."""
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        result = self.orvex("configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                            "--cli-access-key=AKE2ETESTKEY", "--cli-secret-key=SKE2ETESTSECRETVALUE")
        self.assertExit(result, 0)

    def assertExit(self, result, code=0):
        """Checks the exit code, showing the whole run when it differs."""
        if result.returncode != code:
            self.fail(f"expected exit {code}\n{result}")

    def assertNoRequests(self):
        self.standin.assert_no_requests()
