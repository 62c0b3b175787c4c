"""How `orvex vlt` tells transfer failures: the service's status, code,
message and request id on the console, in the tool log and in every report
record; the abort rules that weigh them; and runs whose account of failures
is not whole (records recovery cannot take up, reports that could not be
written) never ending as if nothing were left. Refusals come from the
loopback front of moto, whose answers carry the request id "front"."""
import os
import re
import sys

from harness.runner import orvex_binary, run_program
from vlt_moto_case import VltFrontCase

REFUSED = ", status [{status}], error code [{code}], error message [{message}], request id [front]"
ABORTED = ", n/a, n/a, error code [AbortError], error message [Task is aborted], n/a"

# Runs a program with no file allowed to grow (a write past the limit fails
# instead of killing), as on a full disk.
FULL_DISK = ("import os, resource, signal, sys; signal.signal(signal.SIGXFSZ, signal.SIG_IGN); "
             "resource.setrlimit(resource.RLIMIT_FSIZE, (0, 0)); os.execv(sys.argv[1], sys.argv[1:])")


def refuse(method, status, code, message, bucket, objects_only=False, key=None):
    """A fault of the front refusing `method` requests to `bucket` (only
    those naming an object, or only `key`, when asked)."""
    def fault(sent, headers):
        if sent.method != method or sent.bucket != bucket:
            return None
        if (objects_only and not sent.key) or (key is not None and sent.key != key):
            return None
        return status, code, message
    return fault


class FailuresCase(VltFrontCase):
    def report(self, kind, task):
        """The records (without time stamps) of the `kind` report of `task`."""
        out = self.sandbox.home_path(".vltutil_output")
        [name] = [n for n in os.listdir(out) if f"_{kind}_report_" in n and n.endswith(f"_{task}.txt")]
        with open(os.path.join(out, name)) as f:
            return [line.split("ZZ ", 1)[1] for line in f.read().splitlines() if "ZZ " in line]

    def task_id(self, result):
        return re.findall(r"Task id: (\S+)", result.stdout)[-1]


class ServiceErrorTextTest(FailuresCase):
    def test_a_refused_download_shows_the_service_error_everywhere(self):
        self.bucket("fl-get", ["k.txt"])
        self.front.faults.append(refuse("GET", 403, "AccessDenied", "AWS says no to amazon", "fl-get", key="k.txt"))
        target = self.sandbox.work_path("k.txt")
        result = self.vlt("cp", "vlt://fl-get/k.txt", target, "-fr")
        self.assertExit(result, 6)
        line = (rf"Download failed, vlt://fl-get/k\.txt --> {re.escape(target)}, cost \[\d+\]"
                + re.escape(REFUSED.format(status=403, code="AccessDenied", message=" says no to ")))
        self.assertRegex(result.stdout, "\n\n" + line + "\n")
        self.assertNotIn("Error: ", result.stdout)
        self.assertRegex(self.tool_log(), line)
        title, record = [r for r in self.report("failed", self.task_id(result)) if "-->" in r]
        self.assertEqual(title, "[object size, src --> dst, cost(ms), status code, error code, error message, request id]")
        self.assertRegex(record, rf"^5B, vlt://fl-get/k\.txt --> {re.escape(target)}, cost \[\d+\], status \[403\], "
                                 r"error code \[AccessDenied\], error message \[AWS says no to amazon\], "
                                 r"request id \[front\]$")

    def test_a_failure_without_a_service_answer_shows_its_text(self):
        self.bucket("fl-local", ["d/k.txt"])
        # A file where the download's folder should be.
        self.sandbox.write("blocked", "file")
        result = self.vlt("cp", "vlt://fl-local/d/k.txt", self.sandbox.work_path("blocked/k.txt"))
        self.assertExit(result, 6)
        self.assertRegex(result.stdout, r"\n\nDownload failed, vlt://fl-local/d/k\.txt --> .*/blocked/k\.txt, "
                                        r"cost \[\d+\], error \[.+\]\n")

    def test_listing_failures_of_batches_show_the_service_error(self):
        self.bucket("fl-list", ["p/a.txt"])
        self.front.faults.append(refuse("GET", 503, "SlowDown", "Please reduce your request rate", "fl-list", key=""))
        shown = REFUSED.format(status=503, code="SlowDown", message="Please reduce your request rate")
        for args, prefix in [
            (("rm", "vlt://fl-list/p/", "-r", "-f"), "List objects in the bucket [fl-list] to delete failed"),
            (("restore", "vlt://fl-list/p/", "-r", "-f"), "List objects in the bucket [fl-list] to restore failed"),
        ]:
            with self.subTest(args=args):
                result = self.vlt(*args)
                self.assertExit(result, 8)
                self.assertIn("\n" + prefix + shown + "\n", result.stdout)
        self.assertEqual([o["Key"] for o in self.objects("fl-list")], ["p/a.txt"])


class AbortRuleTest(FailuresCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(fastFailThreshold="5")

    def assert_six_sent_six_aborted(self, records, status):
        refused = [r for r in records if f"status [{status}]" in r]
        aborted = [r for r in records if r.endswith(ABORTED)]
        self.assertEqual((len(refused), len(aborted)), (6, 6), records)

    def test_a_folder_upload_refused_with_401_stops_after_the_budget(self):
        self.bucket("fl-up", [])
        for i in range(12):
            self.sandbox.write(f"up/f{i:02}.txt", "x")
        self.front.faults.append(refuse("PUT", 401, "InvalidAccessKeyId", "The key is not known", "fl-up"))
        result = self.vlt("cp", self.sandbox.work_path("up"), "vlt://fl-up", "-r", "-f", "-flat", "-j=1")
        self.assertExit(result, 8)
        self.assertEqual(len(self.front.requests(method="PUT", bucket="fl-up")), 6, result.stdout)
        self.assert_six_sent_six_aborted(self.report("failed", self.task_id(result)), 401)

    def test_a_folder_download_refused_with_401_stops_after_the_budget(self):
        self.bucket("fl-down", [f"d/k{i:02}" for i in range(12)])
        # The listing goes through; every object is refused.
        self.front.faults.append(refuse("GET", 401, "InvalidAccessKeyId", "The key is not known", "fl-down",
                                        objects_only=True))
        result = self.vlt("cp", "vlt://fl-down/d/", self.sandbox.work_path("dl"), "-r", "-f", "-j=1")
        self.assertExit(result, 8)
        gets = [s for s in self.front.requests(method="GET", bucket="fl-down") if s.key]
        self.assertEqual(len(gets), 6, gets)
        self.assert_six_sent_six_aborted(self.report("failed", self.task_id(result)), 401)

    def test_listed_statuses_are_not_retried(self):
        self.bucket("fl-retry", ["k.txt"])
        self.front.faults.append(refuse("GET", 403, "AccessDenied", "no", "fl-retry", key="k.txt"))
        for listed, attempts in [("401,403,404,405,409", 1), ("401", 4)]:
            with self.subTest(listed=listed):
                self.set_vlt_config(maxRetryCount="3", abortHttpStatusForResumableTasks=listed)
                self.front.clear()
                result = self.vlt("cp", "vlt://fl-retry/k.txt", self.sandbox.work_path("k.txt"))
                self.assertExit(result, 6)
                self.assertEqual(len(self.front.requests(method="GET", bucket="fl-retry")), attempts)


class RecoveryTest(FailuresCase):
    def test_records_that_recovery_cannot_take_up_stay_failed(self):
        self.bucket("fl-evil", ["d/sub/../evil.txt", "d/ok.txt"])
        first = self.vlt("cp", "vlt://fl-evil/d/", self.sandbox.work_path("dl"), "-r", "-f")
        self.assertExit(first, 8)
        again = self.vlt("cp", f"-recover={self.task_id(first)}", "-f")
        self.assertExit(again, 8)
        self.assertNotIn("No task to run", again.stdout)
        self.assertFalse(os.path.exists(self.sandbox.work_path("evil.txt")))
        records = self.report("failed", self.task_id(again))
        [evil] = [r for r in records if "evil" in r]
        self.assertTrue(evil.startswith("n/a, vlt://fl-evil/d/sub/../evil.txt --> "), evil)
        self.assertIn("Failed count: 1/1", records)

    def test_a_report_that_could_not_be_written_is_an_error_and_not_success_later(self):
        self.bucket("fl-full", [f"big{i}" for i in range(3)], body=b"x" * 4096)
        target = self.sandbox.work_path("dl")
        os.makedirs(target)
        first = run_program([sys.executable, "-c", FULL_DISK, orvex_binary(), "vlt", "cp", "vlt://fl-full/", target,
                             "-r", "-f"], sandbox=self.sandbox, standin=self.standin)
        self.assertExit(first, 8)
        self.assertRegex(first.stdout, r"\nError: write .*_failed_report_.*\.txt: File too large\n")
        task = self.task_id(first)
        out = self.sandbox.home_path(".vltutil_output")
        [name] = [n for n in os.listdir(out) if "_failed_report_" in n and n.endswith(f"_{task}.txt")]
        self.assertEqual(os.path.getsize(os.path.join(out, name)), 0)
        later = self.vlt("cp", f"-recover={task}", "-f")
        self.assertExit(later, 8)
        self.assertIn(f"Error: Cannot read any record from the failed-record file [{os.path.join(out, name)}]\n",
                      later.stdout)
