"""Folder keys in folder transfers, against moto on loopback (boto3 as the
oracle): a key ending in "/" that holds bytes is a failed download, not an
empty local folder; an upload with -flat under a prefix puts the prefix's
folder object however it runs; a folder copy forms its destination keys
with and without -strict-url, and check pairs the keys the same way."""
import os

from test_vlt_records import ReportsMixin
from test_vlt_share import ShareCase
from vlt_moto_case import VltMotoCase


class FolderKeyWithContentTest(ReportsMixin, VltMotoCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(maxRetryCount="0", showProgressBar="false")

    def test_a_folder_key_that_holds_bytes_fails_its_download(self):
        self.s3.create_bucket(Bucket="fk-down")
        self.addCleanup(self.drop, "fk-down")
        self.s3.put_object(Bucket="fk-down", Key="d/notes/", Body=b"x" * 34)
        self.s3.put_object(Bucket="fk-down", Key="d/notes/in.txt", Body=b"inside")
        self.s3.put_object(Bucket="fk-down", Key="d/empty/", Body=b"")
        message = "Cannot download the specified key [d/notes/] in the bucket [fk-down], a folder key that holds [34] bytes"
        cases = (
            ("cp", "-r", "-f"),
            ("cp", "-r", "-f", "-u"),
            ("sync",),
        )
        for command, *flags in cases:
            with self.subTest(command=command, flags=flags):
                target = self.sandbox.work_path(f"down-{command}-{len(flags)}")
                # Twice: the folder the first run made for in.txt changes nothing.
                for run in range(2):
                    out = self.sandbox.work_path(f"out-{command}-{len(flags)}-{run}")
                    result = self.vlt(command, "vlt://fk-down/d/", target, *flags, f"-o={out}")
                    self.assertExit(result, 8)
                    self.assertIn("Failed count:       1 ", result.stdout)
                    [failed] = [r for r in self.records(out, "failed") if "error message [" in r]
                    self.assertIn("vlt://fk-down/d/notes/ --> ", failed)
                    self.assertIn(f"error message [{message}]", failed)
                    if run == 0:
                        self.assertFalse(any("d/notes/ -->" in r for r in self.records(out, "succeed")))
                # sync leaves the prefix's own folder out (-flat).
                base = target if command == "sync" else os.path.join(target, "d")
                with open(os.path.join(base, "notes", "in.txt")) as f:
                    self.assertEqual(f.read(), "inside")
                self.assertTrue(os.path.isdir(os.path.join(base, "empty")))

    def test_a_single_download_of_such_a_key_fails(self):
        self.s3.create_bucket(Bucket="fk-one")
        self.addCleanup(self.drop, "fk-one")
        self.s3.put_object(Bucket="fk-one", Key="notes/", Body=b"x" * 34)
        for extra in ((), ("-u",), ("-dryRun",)):
            with self.subTest(extra=extra):
                target = self.sandbox.work_path(f"one{''.join(extra)}")
                result = self.vlt("cp", "vlt://fk-one/notes/", target, "-f", *extra)
                self.assertExit(result, 6)
                self.assertIn("Cannot download the specified key [notes/] in the bucket [fk-one], a folder key that "
                              "holds [34] bytes", result.stdout)
                self.assertFalse(os.path.exists(target))


class ShareFolderKeyWithContentTest(ShareCase):
    def test_share_cp_fails_a_folder_key_that_holds_bytes(self):
        self.s3.create_bucket(Bucket="share-fkey")
        self.s3.put_object(Bucket="share-fkey", Key="p/notes/", Body=b"x" * 34)
        self.s3.put_object(Bucket="share-fkey", Key="p/ok.txt", Body=b"ok")
        self.s3.put_object(Bucket="share-fkey", Key="p/empty/", Body=b"")
        code = self.code_of(self.create("vlt://share-fkey/p/"))
        target = self.sandbox.work_path("shared")
        out = self.sandbox.work_path("out")
        result = self.vlt("share-cp", code, target, "-ac=access-88", "-r", "-f", "-flat", f"-o={out}")
        self.assertExit(result, 8)
        self.assertIn("Succeed count:      2         Failed count:       1         ", result.lines, result.stdout)
        self.assertFalse(os.path.exists(os.path.join(target, "notes")))
        self.assertTrue(os.path.isdir(os.path.join(target, "empty")))
        [name] = [n for n in os.listdir(out) if "_failed_report_" in n]
        with open(os.path.join(out, name)) as f:
            self.assertIn("error message [Cannot download the specified key [p/notes/], a folder key that holds [34] "
                          "bytes]", f.read())


class FlatRootFolderObjectTest(VltMotoCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="false")
        self.local = self.sandbox.work_path("local")
        os.makedirs(os.path.join(self.local, "sub"))
        for name in ("a.txt", "sub/b.txt"):
            with open(os.path.join(self.local, name), "w") as f:
                f.write(name)

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def test_flat_under_a_prefix_puts_the_prefix_folder_object_in_every_way(self):
        cases = (
            ("cp", "-r", "-f", "-flat"),
            ("cp", "-r", "-f", "-flat", "-u"),
            ("cp", "-r", "-f", "-flat", "-dryRun"),
            ("sync",),
            ("sync", "-delete", "-f"),
        )
        for n, (command, *flags) in enumerate(cases):
            with self.subTest(command=command, flags=flags):
                bucket = f"fr-{n}"
                self.bucket(bucket, [])
                for _ in range(2):
                    self.assertExit(self.vlt(command, self.local, f"vlt://{bucket}/p", *flags), 0)
                want = [] if "-dryRun" in flags else ["p/", "p/a.txt", "p/sub/", "p/sub/b.txt"]
                self.assertEqual(self.keys(bucket), want)

    def test_flat_into_the_bucket_root_puts_no_root_object(self):
        for n, (command, *flags) in enumerate((("cp", "-r", "-f", "-flat"), ("sync",))):
            with self.subTest(command=command):
                bucket = f"fr-root-{n}"
                self.bucket(bucket, [])
                self.assertExit(self.vlt(command, self.local, f"vlt://{bucket}", *flags), 0)
                self.assertEqual(self.keys(bucket), ["a.txt", "sub/", "sub/b.txt"])


class CopyDestinationKeysTest(VltMotoCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(showProgressBar="false")

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def test_a_leading_slash_of_the_relative_key_is_dropped_unless_strict(self):
        self.bucket("ck-src", ["s//k", "s/x"])
        cases = (
            ((), "t", ["t/k", "t/x"]),
            (("-strict-url",), "t", ["t//k", "t/x"]),
            ((), "", ["k", "x"]),
            (("-strict-url",), "", ["/k", "x"]),
        )
        for n, (extra, prefix, want) in enumerate(cases):
            for update in ((), ("-u",)):
                with self.subTest(extra=extra, prefix=prefix, update=update):
                    bucket = f"ck-dst-{n}{'-u' if update else ''}"
                    self.bucket(bucket, [])
                    result = self.vlt("cp", "vlt://ck-src/s", f"vlt://{bucket}/{prefix}", "-r", "-f", "-flat",
                                      *extra, *update)
                    self.assertExit(result, 0)
                    self.assertEqual(self.keys(bucket), want)

    def test_check_pairs_the_keys_as_the_plain_copy_forms_them(self):
        self.bucket("ck-chk", ["s//k", "s/x"])
        self.bucket("ck-chk-dst", ["t/k", "t/x"])
        result = self.vlt("check", "vlt://ck-chk/s", "vlt://ck-chk-dst/t", "-r", "-f", "-flat", "-vlength")
        self.assertExit(result, 0)
        self.assertIn("Succeed count:      2 ", result.stdout)


if __name__ == "__main__":
    import unittest
    unittest.main()
