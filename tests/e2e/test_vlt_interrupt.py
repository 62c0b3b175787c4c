"""An interrupt in the middle of a folder transfer, up and down, one-shot
and in the tool's shell: the run ends with exit 9 and its task id, and
the records written until then are whole lines naming whole files, while
the workers are still inside their requests. The front of moto holds one
object's request until the run has ended, so the transfer is still going
when the signal comes; run under the sanitizer builds (`make asan-test`,
`make tsan-test`) a worker touching what the interrupt freed fails it."""
import os
import re
import signal
import subprocess
import threading
import time
import unittest

from harness import build_env, check_sanitizer_report, orvex_binary
from vlt_moto_case import VltFrontCase

OBJECTS = 400
BODY = bytes(range(256)) * 400  # 100 kB
HELD = "d/000-held"  # listed first: its worker waits from the start
# Requests of other objects seen before the signal: the transfer is on its way.
STARTED = 40
RECORD = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}ZZ (.*)$")
# A succeed record of one object: source and target.
DONE = re.compile(r"^100\.00KB, n/a, (\S+) --> (\S+), cost \[\d+\], status \[200\], success message \[\w+ succeed\]")


class Hold:
    """A fault of the front that keeps the request for `key` until
    released and counts the requests for the other objects."""

    def __init__(self, method, key):
        self.method, self.key = method, key
        self.changed = threading.Condition()
        self.held = False
        self.others = 0
        self.released = threading.Event()

    def __call__(self, sent, headers):
        if sent.method != self.method or not sent.key.startswith("d/"):
            return None
        if sent.key != self.key:
            with self.changed:
                self.others += 1
                self.changed.notify_all()
            return None
        with self.changed:
            self.held = True
            self.changed.notify_all()
        self.released.wait(120)
        return (503, "SlowDown", "held by the test")

    def wait_running(self, alive, timeout=120):
        """True once the held request and STARTED others have come; False
        when the run ended before (`alive()` false) or after `timeout`."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while not (self.held and self.others >= STARTED):
                if not alive() or time.monotonic() > deadline:
                    return False
                self.changed.wait(0.2)
            return True


class InterruptTest(VltFrontCase):
    def setUp(self):
        super().setUp()
        self.out = self.sandbox.work_path("out")

    def hold(self, method):
        hold = Hold(method, HELD)
        self.front.faults.append(hold)

        def release():
            # What the run left in flight reaches moto before the bucket goes.
            hold.released.set()
            self.assertTrue(self.front.wait_idle())
        self.addCleanup(release)
        return hold

    def interrupt(self, args, hold):
        """Runs `orvex vlt args`, interrupts it once the transfer runs;
        returns (exit code, stdout)."""
        out_path, err_path = self.sandbox.work_path("stdout"), self.sandbox.work_path("stderr")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen([orvex_binary(), "vlt", *args], cwd=self.sandbox.work,
                                    env=build_env(self.sandbox.home, self.standin), stdin=subprocess.DEVNULL,
                                    stdout=out, stderr=err, start_new_session=True)
        try:
            running = hold.wait_running(lambda: proc.poll() is None)
            if running:
                proc.send_signal(signal.SIGINT)
            code = proc.wait(120)
        finally:
            if proc.poll() is None:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        with open(out_path, encoding="utf-8", errors="replace") as f:
            stdout = f.read()
        with open(err_path, encoding="utf-8", errors="replace") as f:
            stderr = f.read()
        check_sanitizer_report(proc.args, stderr)
        self.assertTrue(running, f"the transfer never ran: exit {code}\n{stdout}\n{stderr}")
        return code, stdout

    def records(self):
        """The succeed and failed records, each checked to be a whole line."""
        got = {}
        for name in os.listdir(self.out):
            kind = name.split("_")[1]
            with open(os.path.join(self.out, name), encoding="utf-8") as f:
                text = f.read()
            self.assertTrue(text == "" or text.endswith("\n"), f"{name} ends inside a record")
            lines = [line for line in text.splitlines() if line]
            for line in lines:
                self.assertRegex(line, RECORD, name)
            got.setdefault(kind, []).extend(RECORD.match(line).group(1) for line in lines)
        return got

    def assert_interrupted(self, code, stdout, last_line="Task id: "):
        """Exit 9, and the task id of the reports as the last line."""
        self.assertEqual(code, 9, stdout)
        last = stdout.rstrip("\n").rsplit("\n", 1)[-1]
        self.assertTrue(last.startswith(last_line), stdout)
        task_id = last[len(last_line):]
        self.assertRegex(task_id, r"^[0-9a-f-]{36}$")
        self.assertTrue(all(task_id in name for name in os.listdir(self.out)), os.listdir(self.out))

    def test_download_interrupted(self):
        self.bucket("intr-down", [HELD] + [f"d/{i:03d}" for i in range(1, OBJECTS)], body=BODY)
        hold = self.hold("GET")
        target = self.sandbox.work_path("down")
        code, stdout = self.interrupt(["cp", "vlt://intr-down/d", target, "-r", "-f", "-j=8", "-p=4",
                                       "-o=" + self.out], hold)
        self.assert_interrupted(code, stdout)
        records = self.records()
        done = [DONE.match(r).groups() for r in records.get("succeed", []) if DONE.match(r)]
        self.assertGreater(len(done), 0, records)
        for source, path in done:
            self.assertEqual(source, "vlt://intr-down/" + os.path.relpath(path, target))
            with open(path, "rb") as f:
                self.assertEqual(f.read(), BODY, path)
        self.assertFalse(any(HELD in r for r in records.get("succeed", [])), records)

    def test_upload_interrupted(self):
        self.bucket("intr-up", [])
        root = self.sandbox.work_path("d")
        os.makedirs(root)
        for i in range(OBJECTS):
            name = "000-held" if i == 0 else f"{i:03d}"
            with open(os.path.join(root, name), "wb") as f:
                f.write(BODY)
        hold = self.hold("PUT")
        code, stdout = self.interrupt(["cp", root, "vlt://intr-up", "-r", "-f", "-j=8", "-p=4",
                                       "-o=" + self.out], hold)
        self.assert_interrupted(code, stdout)
        records = self.records()
        done = [DONE.match(r).groups() for r in records.get("succeed", []) if DONE.match(r)]
        self.assertGreater(len(done), 0, records)
        for source, url in done:
            key = "d/" + os.path.relpath(source, root)
            self.assertEqual(url, "vlt://intr-up/" + key)
            self.assertEqual(self.s3.get_object(Bucket="intr-up", Key=key)["Body"].read(), BODY, key)
        self.assertNotIn(HELD, {o["Key"] for o in self.objects("intr-up")})

    def test_download_interrupted_in_the_shell(self):
        self.bucket("intr-shell", [HELD] + [f"d/{i:03d}" for i in range(1, OBJECTS)], body=BODY)
        hold = self.hold("GET")
        target = self.sandbox.work_path("down")
        term = self.terminal("vlt", timeout=120)
        term.expect_exact("-->")
        term.sendline(f"cp vlt://intr-shell/d {target} -r -f -j=8 -p=4 -o={self.out}")
        self.assertTrue(hold.wait_running(term.child.isalive), term.output)
        os.kill(term.child.pid, signal.SIGINT)
        self.assert_interrupted(term.wait_exit(120), term.output.replace("\r\n", "\n"), "Task id is: ")
        self.records()


if __name__ == "__main__":
    unittest.main()
