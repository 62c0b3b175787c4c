"""`orvex vlt cp -recover` over failed reports written by hand: each kind of
record checked again before it runs, failures recorded in the new report,
the cross-region client of -crr, with boto3 as the oracle."""
import os

from vlt_moto_case import VltTwoRegionCase

STAMP = "2026-01-01T00:00:00.000ZZ "
TAIL = ", cost [1], status [500], error code [], error message [], request id []"


class RecoverRecordsTest(VltTwoRegionCase):
    def report(self, task, routes):
        """A failed report of task `task` holding one record per route."""
        out = self.sandbox.work_path("reports-" + task)
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, f"cp_failed_report_20260101000000_{task}.txt"), "w") as f:
            for route in routes:
                f.write(STAMP + "1B, " + route + TAIL + "\n")
        return out

    def new_failures(self, out, task):
        """The records of the recovery's own failed report."""
        names = [n for n in os.listdir(out) if "_failed_report_" in n and not n.endswith(f"_{task}.txt")]
        self.assertEqual(len(names), 1, names)
        with open(os.path.join(out, names[0])) as f:
            return [line.split("ZZ ", 1)[1] for line in f.read().splitlines() if "ZZ " in line]

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def test_uploads_read_links_and_fail_what_is_gone(self):
        self.bucket("rc-up", [])
        real = self.sandbox.work_path("real.txt")
        with open(real, "wb") as f:
            f.write(b"real bytes")
        os.symlink(real, self.sandbox.work_path("ln"))
        os.symlink(self.sandbox.work_path("nowhere"), self.sandbox.work_path("broken"))
        os.makedirs(self.sandbox.work_path("dir"))
        gone = self.sandbox.work_path("gone.txt")
        out = self.report("up1", [
            f"{self.sandbox.work_path('ln')} --> vlt://rc-up/ln.txt",
            f"{self.sandbox.work_path('broken')} --> vlt://rc-up/broken.txt",
            f"{gone} --> vlt://rc-up/gone.txt",
            f"{self.sandbox.work_path('dir')} --> vlt://rc-up/dir/",
        ])
        # A dry run writes nothing, folder objects included.
        self.assertExit(self.vlt("cp", "-recover=up1", "-f", "-o=" + out, "-link", "-dryRun"), 8)
        self.assertEqual(self.keys("rc-up"), [])
        for name in os.listdir(out):
            if not name.endswith("_up1.txt"):
                os.remove(os.path.join(out, name))
        result = self.vlt("cp", "-recover=up1", "-f", "-o=" + out, "-link")
        self.assertExit(result, 8)
        self.assertEqual(self.keys("rc-up"), ["dir/", "ln.txt"])
        self.assertEqual(self.s3.get_object(Bucket="rc-up", Key="ln.txt")["Body"].read(), b"real bytes")
        failures = self.new_failures(out, "up1")
        self.assertIn(f"n/a, {gone} --> vlt://rc-up/gone.txt, n/a, n/a, n/a, error message "
                      f"[stat {gone}: no such file or directory], n/a", failures)
        self.assertTrue(any(r.startswith(f"n/a, {self.sandbox.work_path('broken')} --> vlt://rc-up/broken.txt, ")
                            for r in failures), failures)
        self.assertEqual(len([r for r in failures if r.startswith("n/a, ")]), 2, failures)
        self.assertIn("Failed count: 2/4", failures)

    def test_downloads_of_missing_objects_are_failed_with_the_status(self):
        self.bucket("rc-down", ["k.txt"], body=b"there")
        target = self.sandbox.work_path("got.txt")
        missing = self.sandbox.work_path("missing.txt")
        out = self.report("dn1", [f"vlt://rc-down/k.txt --> {target}", f"vlt://rc-down/none.txt --> {missing}"])
        result = self.vlt("cp", "-recover=dn1", "-f", "-o=" + out)
        self.assertExit(result, 8)
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"there")
        self.assertFalse(os.path.exists(missing))
        failures = self.new_failures(out, "dn1")
        self.assertTrue(any(r.startswith(f"n/a, vlt://rc-down/none.txt --> {missing}, n/a, status [404], ")
                            for r in failures), failures)

    def test_copies_from_another_region_through_crr(self):
        self.far_s3.create_bucket(Bucket="rc-far")
        self.far_s3.put_object(Bucket="rc-far", Key="a/k.txt", Body=b"far bytes")
        self.bucket("rc-near", [])
        out = self.report("cr1", ["vlt://rc-far/a/k.txt --> vlt://rc-near/b/k.txt"])
        # The source is looked for in this region without -crr.
        self.assertExit(self.vlt("cp", "-recover=cr1", "-f", "-o=" + out), 8)
        self.assertEqual(self.keys("rc-near"), [])
        self.use_far_region()
        self.assertExit(self.vlt("cp", "-recover=cr1", "-f", "-o=" + out, "-crr"), 0)
        self.assertEqual(self.s3.get_object(Bucket="rc-near", Key="b/k.txt")["Body"].read(), b"far bytes")
        # A cross-region copy counts bytes; within one region a copy counts its parts.
        self.assertIn("Number of tasks to recover [1], total amounts to recover [9(B)]", self.tool_log())
        self.bucket("rc-one", ["a/k.txt"], body=b"near bytes")
        out = self.report("cr2", ["vlt://rc-one/a/k.txt --> vlt://rc-near/c/k.txt"])
        self.assertExit(self.vlt("cp", "-recover=cr2", "-f", "-o=" + out), 0)
        self.assertRegex(self.tool_log(), r"Number of tasks to recover \[1\]\n")

    def test_each_record_is_confirmed_without_f(self):
        self.bucket("rc-ask", ["x.txt", "y.txt"])
        out = self.report("ask1", ["vlt://rc-ask/x.txt --> vlt://rc-ask/c/x.txt",
                                   "vlt://rc-ask/y.txt --> vlt://rc-ask/c/y.txt"])
        result = self.vlt("cp", "-recover=ask1", "-o=" + out, stdin="n\ny\n")
        self.assertExit(result, 0)
        self.assertIn("Do you want copy object [x.txt] in the bucket [rc-ask] to object [c/x.txt] in the bucket "
                      "[rc-ask] ? Please input (y/n) to confirm:", result.stdout)
        self.assertEqual(self.keys("rc-ask"), ["c/y.txt", "x.txt", "y.txt"])
