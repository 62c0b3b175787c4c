"""The storage tool's credentials and temporary files as runs that are
killed or run side by side leave them: parallel `vlt config` runs store
exactly one writer's pair, a stored value that no longer decrypts is refused
before anything is sent, and a download killed midway leaves nothing that a
later run of the same target does not clear."""
import dataclasses
import os
import re
import signal
import subprocess
import time
import unittest

import storage_signature_oracle as signature_oracle
from harness import OrvexTestCase
from harness.env import build_env
from harness.faults import Fault
from harness.http1 import Response, as_response
from harness.runner import orvex_binary
from test_config_concurrency import run_all
from vlt_oracle import decrypt

BODY = bytes(range(256)) * 4096  # 1 MiB: more than one write buffer
LAST_MODIFIED = "Tue, 02 Jan 2024 03:04:05 GMT"


def object_headers():
    return {"Content-Length": str(len(BODY)), "ETag": '"0123456789abcdef0123456789abcdef"',
            "Last-Modified": LAST_MODIFIED, "Content-Type": "application/octet-stream"}


@dataclasses.dataclass
class StallMidBody(Fault):
    """Sends the head and half the body, then holds the connection open."""

    def serve(self, channel, request):
        wire = as_response(Response(200, object_headers(), BODY)).serialize()
        channel.send(wire[:len(wire) - len(BODY) // 2])
        channel.wait(120)
        return False


class VltConfigWritesTest(OrvexTestCase):
    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.url = f"http://127.0.0.1:{self.standin.port}"
        self.assertExit(self.vlt("config", f"-e={self.url}", "-i=a", "-k=b"), 0)
        # V2: the stand-in checks the secret key with the V2 oracle.
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", signature="v2")
        self.standin.route("HEAD", "/bkt/k", Response(200, object_headers()))

    def vlt(self, *args, **kwargs):
        return self.orvex("vlt", *args, **kwargs)

    def config_text(self):
        with open(self.sandbox.home_path(".vltutilconfig")) as f:
            return f.read()

    def signed_request(self):
        """A request of the tool, signed with the stored credentials."""
        self.standin.clear()
        result = self.vlt("stat", "vlt://bkt/k")
        self.assertExit(result, 0)
        return self.standin.requests(path="/bkt/k")[0]

    def signing_pairs(self, pairs):
        """The pairs among `pairs` that the tool's request verifies with."""
        request = self.signed_request()
        return [p for p in pairs if not signature_oracle.check_v2(request, *p)]

    def test_parallel_config_runs_store_one_writers_pair(self):
        for round_ in range(10):
            pairs = [(f"AK{round_}x{n}", f"SK{round_}x{n}") for n in range(10)]
            # The runs take turns on the configuration lock, each turn syncing
            # the configuration and its key files to disk: the last run waits
            # for every other's turn, so each gets the time of the whole
            # round, not of one run (on a busy disk ten turns outlast it).
            timeout = self.timeout * len(pairs)
            results = run_all([lambda ak=ak, sk=sk: self.vlt("config", f"-i={ak}", f"-k={sk}", timeout=timeout)
                               for ak, sk in pairs])
            for result in results:
                self.assertExit(result, 0)
            signers = self.signing_pairs(pairs)
            self.assertEqual(len(signers), 1, f"round {round_}: the stored pair is no writer's")
            self.assertNotIn(signers[0][0], self.config_text())
            self.assertNotIn(signers[0][1], self.config_text())
            pending = self.sandbox.home_path(".vltutilAppData", "pending")
            self.assertEqual(os.listdir(pending), [], f"round {round_}")

    def test_a_stored_credential_that_does_not_decrypt_is_refused(self):
        text = self.config_text()
        stored = re.search(r"^ak=(.*)$", text, re.M).group(1)

        def padding_fails(value):
            try:
                decrypt(value, self.sandbox.home, "ak")
            except UnicodeDecodeError:
                return False  # the padding held: the tool would read other bytes
            except ValueError:
                return True
            return False
        # The blocks carry no checksum: a changed text fails only by its
        # padding, so take the first change that does.
        spoiled = next(v for v in (stored[:i] + ("B" if c == "A" else "A") + stored[i + 1:]
                                   for i, c in enumerate(stored)) if padding_fails(v))
        path = self.sandbox.home_path(".vltutilconfig")
        with open(path, "w") as f:
            f.write(text.replace(f"ak={stored}\n", f"ak={spoiled}\n"))
        before = self.config_text()
        self.standin.clear()
        result = self.vlt("stat", "vlt://bkt/k")
        self.assertExit(result, 5)
        self.assertIn(f"Error: The stored value of [ak] in the configuration file [{path}] cannot be decrypted, ",
                      result.stdout)
        self.assertIn("; set it again with the config command", result.stdout)
        self.assertNoRequests()
        self.assertEqual(self.config_text(), before)
        # The config command reads past it and sets the pair again.
        self.assertExit(self.vlt("config", "-i=AKNEW", "-k=SKNEW"), 0)
        self.assertEqual(self.signing_pairs([("AKNEW", "SKNEW")]), [("AKNEW", "SKNEW")])

    def written_temporaries(self, pid):
        """The temporary files with bytes that process `pid` holds open in
        the work folder: named *.vlt.temp, or not named yet (O_TMPFILE)."""
        found = []
        for fd in os.listdir(f"/proc/{pid}/fd"):
            link = f"/proc/{pid}/fd/{fd}"
            try:
                target = os.readlink(link)
                written = os.stat(link).st_size > 0
            except OSError:
                continue
            unnamed = os.path.basename(target).startswith("#") and target.endswith(" (deleted)")
            if os.path.dirname(target) == self.sandbox.work and written and (target.endswith(".vlt.temp") or unnamed):
                found.append(target)
        return found

    def test_a_killed_download_leaves_nothing_a_rerun_keeps(self):
        self.standin.route("GET", "/bkt/k", StallMidBody())
        out = self.sandbox.work_path("out.bin")
        proc = subprocess.Popen([orvex_binary(), "vlt", "cp", "vlt://bkt/k", out, "-f"], cwd=self.sandbox.work,
                                env=build_env(self.sandbox.home, self.standin), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            written = False
            deadline = time.monotonic() + 60
            while not written and time.monotonic() < deadline:
                written = bool(self.written_temporaries(proc.pid))
                time.sleep(0.05)
            self.assertTrue(written, "the download never wrote its temporary file")
        finally:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        self.assertFalse(os.path.exists(out))

        self.standin.route("GET", "/bkt/k", Response(200, object_headers(), BODY))
        result = self.vlt("cp", "vlt://bkt/k", out, "-f")
        self.assertExit(result, 0)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), BODY)
        self.assertEqual(sorted(os.listdir(self.sandbox.work)), ["out.bin"])


if __name__ == "__main__":
    unittest.main()
