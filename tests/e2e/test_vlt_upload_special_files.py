"""Uploads of local sources that are not regular files (a FIFO, a device, a
link to a device) against moto: each is refused and counted failed, never
opened blocking and never stored as an empty object."""
import os
import unittest

from vlt_batch_case import BatchCase

REFUSED = "The source is not a file"


class SpecialSourceTest(BatchCase):
    def setUp(self):
        super().setUp()
        self.fifo = self.sandbox.work_path("fifo")
        os.mkfifo(self.fifo)
        self.tree = self.sandbox.work_path("tree")
        os.makedirs(self.tree)
        with open(os.path.join(self.tree, "ok.txt"), "w") as f:
            f.write("ok")
        os.mkfifo(os.path.join(self.tree, "pipe"))
        os.symlink("/dev/zero", os.path.join(self.tree, "zero"))

    def test_single_source_is_refused(self):
        b = self.bucket("special-one")
        link = os.path.join(self.tree, "zero")
        # (case, source, options, the path the failure names: a followed link's target)
        cases = [
            ("FIFO", self.fifo, (), self.fifo),
            ("FIFO, dry run", self.fifo, ("-dryRun",), self.fifo),
            ("device", "/dev/zero", (), "/dev/zero"),
            ("link to a device, followed", link, ("-link",), "/dev/zero"),
            ("link to a device, not followed", link, (), link),
        ]
        for name, source, extra, named in cases:
            with self.subTest(name):
                result = self.vlt("cp", source, f"vlt://{b}/obj", *extra)
                self.assertExit(result, 6)
                self.assertIn(f"Upload failed, {named} --> vlt://{b}/obj, cost [0], error [{REFUSED}]", result.lines,
                              name)
                self.assertEqual(self.keys(b), [], name)

    def test_batch_counts_each_refused_source_failed(self):
        b = self.bucket("special-tree")
        pipe, zero, ok = (os.path.join(self.tree, n) for n in ("pipe", "zero", "ok.txt"))
        cases = [
            ("folder", ("cp", self.tree, f"vlt://{b}/a", "-r", "-f"), ["a/tree/", "a/tree/ok.txt"], 2),
            ("folder, links followed", ("cp", self.tree, f"vlt://{b}/b", "-r", "-f", "-link"),
             ["b/tree/", "b/tree/ok.txt"], 2),
            ("folder, changed files only", ("cp", self.tree, f"vlt://{b}/c", "-r", "-f", "-u"),
             ["c/tree/", "c/tree/ok.txt"], 2),
            ("list", ("cp", f"{self.fifo},{ok},{zero}", f"vlt://{b}/d/", "-msm=1", "-f"), ["d/", "d/ok.txt"], 2),
            ("sync", ("sync", self.tree, f"vlt://{b}/e"), ["e/", "e/ok.txt"], 2),
        ]
        for name, args, keys, failed in cases:
            with self.subTest(name):
                out = self.sandbox.work_path("out-" + name.replace(" ", "_").replace(",", ""))
                result = self.vlt(*args, f"-o={out}")
                self.assertExit(result, 8)
                self.assertTrue(any(l.endswith(f"Failed count:       {failed}         ") for l in result.lines),
                                f"{name}\n{result.stdout}")
                self.assertEqual(self.keys(b, keys[0].split("/")[0] + "/"), keys, name)
                [records] = [lines for file, lines in self.reports(out).items() if "failed" in file]
                refused = [r for r in records if f"error message [{REFUSED}]" in r]
                self.assertEqual(len(refused), failed, f"{name}\n{records}")
                named = (pipe, zero, self.fifo, "/dev/zero")
                self.assertTrue(all(any(f"{p} --> " in r for p in named) for r in refused), records)


if __name__ == "__main__":
    unittest.main()
