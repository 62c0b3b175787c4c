"""Runs the built program as a user would: fresh HOME and working folder,
an environment built from nothing, arguments as a list."""

import dataclasses
import datetime
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from .env import build_env


def orvex_binary():
    """Path of the program under test: $ORVEX_BIN, else the release build."""
    path = os.environ.get("ORVEX_BIN")
    if not path:
        src = os.environ.get("ORVEX_SOURCE_DIR") or os.path.join(os.path.dirname(__file__), "..", "..", "..")
        path = os.path.join(src, "build", "release", "orvex")
    path = os.path.abspath(path)
    if not os.access(path, os.X_OK):
        raise RuntimeError(f"orvex binary not found at {path}: build it or set ORVEX_BIN")
    return path


class Sandbox:
    """A temporary root holding `home` (HOME) and `work` (the working folder).

    `finish(failed)` removes it, or keeps it and says where when the case
    failed (or ORVEX_E2E_KEEP=1). As a context manager it is kept when the
    block raises.
    """

    def __init__(self, name="case"):
        safe = re.sub(r"[^A-Za-z0-9_.-]+", "_", name)[-60:]
        self.root = tempfile.mkdtemp(prefix=f"orvex-e2e-{safe}-")
        self.home = os.path.join(self.root, "home")
        self.work = os.path.join(self.root, "work")
        os.mkdir(self.home, 0o700)
        os.mkdir(self.work, 0o700)

    def mark_version_checked(self):
        """Records a version check, so runs send no daily check. The check
        is dated a day ahead: one dated now turns into yesterday's when the
        case runs over local midnight, and the program then checks."""
        os.makedirs(self.orvex_dir, mode=0o700, exist_ok=True)
        ahead = (datetime.datetime.now().astimezone() + datetime.timedelta(days=1)).isoformat()
        record = json.dumps({"prompt_update": ahead, "prompt_network": "0001-01-01T00:00:00Z"},
                            separators=(",", ":"))
        path = os.path.join(self.orvex_dir, "timeRecord.json")
        with open(path, "w") as f:
            f.write(record)
        os.chmod(path, 0o600)

    def forget_version_check(self):
        """Removes the record, so the next run checks for a newer version."""
        path = os.path.join(self.orvex_dir, "timeRecord.json")
        if os.path.exists(path):
            os.remove(path)

    @property
    def orvex_dir(self):
        """The program's folder in HOME (may not exist yet)."""
        return os.path.join(self.home, ".orvex")

    def home_path(self, *parts):
        return os.path.join(self.home, *parts)

    def work_path(self, *parts):
        return os.path.join(self.work, *parts)

    def write(self, path, content, mode=None):
        """Writes text or bytes at `path` (relative paths are under `work`),
        making folders; returns the absolute path."""
        full = path if os.path.isabs(path) else self.work_path(path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(content.encode("utf-8") if isinstance(content, str) else content)
        if mode is not None:
            os.chmod(full, mode)
        return full

    def read(self, path):
        full = path if os.path.isabs(path) else self.work_path(path)
        with open(full, "rb") as f:
            return f.read()

    def finish(self, failed):
        if failed or os.environ.get("ORVEX_E2E_KEEP") == "1":
            print(f"\ne2e: sandbox kept for inspection: {self.root}", file=sys.stderr)
        else:
            shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, exc_type, *rest):
        self.finish(exc_type is not None)


@dataclasses.dataclass
class Result:
    args: list
    returncode: int
    stdout_bytes: bytes
    stderr_bytes: bytes
    duration: float

    @property
    def stdout(self):
        return self.stdout_bytes.decode("utf-8", errors="replace")

    @property
    def stderr(self):
        return self.stderr_bytes.decode("utf-8", errors="replace")

    @property
    def lines(self):
        return self.stdout.splitlines()

    def json(self):
        return json.loads(self.stdout)

    def __str__(self):
        return (f"$ {' '.join(self.args)}\nexit {self.returncode} after {self.duration:.2f}s\n"
                f"--- stdout ---\n{self.stdout}--- stderr ---\n{self.stderr}--------------")


# The first line of a report of the sanitizers of a sanitizer build
# (cmake/Sanitizers.cmake, `make asan` / `make tsan`).
SANITIZER_REPORT = re.compile(r"^(==\d+==ERROR: \w+Sanitizer|WARNING: ThreadSanitizer|.*: runtime error: )", re.M)


class SanitizerReport(AssertionError):
    """A run of a sanitizer build reported a fault: the test fails whatever
    else the run did (a report ends such a run with exit code 66)."""

    def __init__(self, args, output):
        super().__init__(f"$ {' '.join(args)}\nsanitizer report:\n{output}")


def check_sanitizer_report(args, output):
    """Raises SanitizerReport when `output` (text or bytes) holds a report."""
    text = output.decode("utf-8", "replace") if isinstance(output, bytes) else output
    found = SANITIZER_REPORT.search(text)
    if found:
        raise SanitizerReport([str(a) for a in args], text[found.start():])


class RunTimeout(AssertionError):
    """The program did not end in time; it was killed with its process group."""

    def __init__(self, args, timeout, stdout, stderr):
        self.stdout, self.stderr = stdout or b"", stderr or b""
        super().__init__(f"$ {' '.join(args)}\nstill running after {timeout}s; killed\n"
                         f"--- stdout ---\n{self.stdout.decode('utf-8', 'replace')}"
                         f"--- stderr ---\n{self.stderr.decode('utf-8', 'replace')}")


def run_program(argv, *, sandbox, standin=None, stdin=None, timeout=30, env=None):
    """Runs `argv` in `sandbox` and returns its Result. `stdin` is text or
    bytes (None: no input at all); `env` adds to or overrides build_env()."""
    argv = [str(a) for a in argv]
    data = stdin.encode("utf-8") if isinstance(stdin, str) else stdin
    start = time.monotonic()
    proc = subprocess.Popen(argv, cwd=sandbox.work, env=build_env(sandbox.home, standin, env),
                            stdin=subprocess.PIPE if data is not None else subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            start_new_session=True)
    try:
        out, err = proc.communicate(input=data, timeout=timeout)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        out, err = proc.communicate()
        check_sanitizer_report(argv, err)
        raise RunTimeout(argv, timeout, out, err) from None
    check_sanitizer_report(argv, err)
    return Result(argv, proc.returncode, out, err, time.monotonic() - start)


def run_orvex(args, **kwargs):
    """run_program() with the program under test; `args` excludes its name."""
    return run_program([orvex_binary(), *args], **kwargs)
