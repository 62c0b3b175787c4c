"""`orvex vlt sync` against moto's S3 server: what is copied, what is
deleted with -delete and what never is, with boto3 as the oracle."""
import os

from vlt_moto_case import VltFrontCase, VltMotoCase, VltTwoRegionCase


class SyncCase(VltMotoCase):
    def write(self, rel, data=b"x"):
        path = self.sandbox.work_path(rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def body(self, bucket, key):
        return self.s3.get_object(Bucket=bucket, Key=key)["Body"].read()


class SyncUploadTest(SyncCase):
    def test_only_changed_files_go_up_again(self):
        self.bucket("sy-up", [])
        self.write("src/a.txt", b"one")
        self.write("src/sub/b.txt", b"two")
        src = self.sandbox.work_path("src")
        self.assertExit(self.vlt("sync", src, "vlt://sy-up/p"), 0)
        # The folder's own name is never put in front of the keys; the
        # prefix gets its folder object.
        self.assertEqual(self.keys("sy-up"), ["p/", "p/a.txt", "p/sub/", "p/sub/b.txt"])
        # An object of the same size, newer than the file: a second upload
        # would bring the file's bytes back, whatever second either falls in.
        self.s3.put_object(Bucket="sy-up", Key="p/a.txt", Body=b"ONE")
        self.write("src/sub/b.txt", b"changed size")
        result = self.vlt("sync", src, "vlt://sy-up/p")
        self.assertExit(result, 0)
        self.assertEqual(self.body("sy-up", "p/a.txt"), b"ONE")
        self.assertEqual(self.body("sy-up", "p/sub/b.txt"), b"changed size")

    def test_delete_removes_only_stale_keys_under_the_prefix(self):
        self.bucket("sy-del", ["p/old.txt", "p/gone/x.txt", "p/gone/", "p2/keep.txt", "other.txt"])
        self.write("src/a.txt")
        os.makedirs(self.sandbox.work_path("src/empty"))
        src = self.sandbox.work_path("src")
        result = self.vlt("sync", src, "vlt://sy-del/p", "-delete", "-f")
        self.assertExit(result, 0)
        self.assertIn("[Step 6/6] Delete completed: succeed 3, failed 0", result.lines)
        self.assertEqual(self.keys("sy-del"), ["other.txt", "p/", "p/a.txt", "p/empty/", "p2/keep.txt"])
        # A second run keeps the empty folder's object.
        result = self.vlt("sync", src, "vlt://sy-del/p", "-delete", "-f")
        self.assertExit(result, 0)
        self.assertIn("No files need to be deleted", result.lines)
        self.assertEqual(self.keys("sy-del"), ["other.txt", "p/", "p/a.txt", "p/empty/", "p2/keep.txt"])

    def test_delete_asks_and_a_no_keeps_everything(self):
        self.bucket("sy-ask", ["p/old.txt"])
        self.write("src/a.txt")
        result = self.vlt("sync", self.sandbox.work_path("src"), "vlt://sy-ask/p", "-delete", stdin="n\n")
        self.assertExit(result, 0)
        self.assertIn("Found 1 objects to delete in vlt://sy-ask/p", result.lines)
        self.assertIn("Delete operation cancelled", result.lines)
        self.assertIn("p/old.txt", self.keys("sy-ask"))
        saved = [l for l in result.lines if l.startswith("Full list saved to: ")]
        self.assertEqual(len(saved), 1, result.lines)
        with open(saved[0][len("Full list saved to: "):]) as f:
            self.assertIn("key [p/old.txt]", f.read())

    def test_dry_run_writes_nothing(self):
        self.bucket("sy-dry", ["p/old.txt"])
        self.write("src/a.txt")
        result = self.vlt("sync", self.sandbox.work_path("src"), "vlt://sy-dry/p", "-delete", "-f", "-dryRun")
        self.assertExit(result, 0)
        self.assertIn("[DryRun] Would delete: vlt://sy-dry/p/old.txt", result.lines)
        self.assertEqual(self.keys("sy-dry"), ["p/old.txt"])

    def test_empty_folders_alone_delete_nothing(self):
        self.bucket("sy-fence", ["p/old.txt"])
        os.makedirs(self.sandbox.work_path("src/e1"))
        os.makedirs(self.sandbox.work_path("src/e2"))
        result = self.vlt("sync", self.sandbox.work_path("src"), "vlt://sy-fence/p", "-delete", "-f")
        self.assertExit(result, 3)
        self.assertIn("Error: no files matched for upload, --delete is not allowed", result.lines)
        self.assertIn("p/old.txt", self.keys("sy-fence"))


    def test_delete_keeps_what_the_filters_leave_out(self):
        self.bucket("sy-filter", ["p/skip.log", "p/sub/deep.log", "p/old.txt"])
        self.write("src/a.txt")
        self.write("src/skip.log")
        self.write("src/sub/deep.log")
        result = self.vlt("sync", self.sandbox.work_path("src"), "vlt://sy-filter/p", "-delete", "-f",
                          "-exclude=*.log")
        self.assertExit(result, 0)
        self.assertIn("[Step 6/6] Delete completed: succeed 1, failed 0", result.lines)
        # Excluded files still exist here: their objects stay, and are not sent.
        self.assertEqual(self.keys("sy-filter"), ["p/", "p/a.txt", "p/skip.log", "p/sub/", "p/sub/deep.log"])
        self.assertEqual(self.body("sy-filter", "p/skip.log"), b"hello")

    def test_a_failed_upload_deletes_nothing(self):
        self.bucket("sy-fail", ["p/precious", "p/old.txt"])
        self.write("linked/a.txt")
        os.symlink(self.sandbox.work_path("nowhere"), self.sandbox.work_path("linked/precious"))
        for args in (("-link",), ()):
            with self.subTest(args=args):
                result = self.vlt("sync", self.sandbox.work_path("linked"), "vlt://sy-fail/p", "-delete", "-f", *args)
                self.assertExit(result, 8)
                # The second run skips a.txt: the summary has the skip form.
                self.assertTrue(any("Failed count:       1 " in l for l in result.lines), result.lines)
                self.assertFalse(any(l.startswith("[Step 5/6]") for l in result.lines), result.lines)
                self.assertEqual(self.keys("sy-fail"), ["p/", "p/a.txt", "p/old.txt", "p/precious"])


class SyncRefusalTest(SyncCase):
    def test_bad_command_lines_change_nothing(self):
        self.bucket("sy-bad", ["p/k.txt"])
        self.write("src/a.txt")
        os.makedirs(self.sandbox.work_path("empty"))
        src = self.sandbox.work_path("src")
        cases = [
            ((), "Error: Invalid args, please refer to help doc"),
            ((src, src), "Error: Missing a valid cloud_url"),
            (("vlt://sy-bad/p", src, "-delete"), "Error: --delete is only supported in upload mode"),
            (("vlt://sy-bad/p", "vlt://sy-bad/q", "-delete"), "Error: --delete is only supported in upload mode"),
            ((self.sandbox.work_path("empty"), "vlt://sy-bad/p", "-delete"),
             "Error: source is empty, --delete is not allowed"),
            ((src, "vlt://sy-bad/p", "-encoding-type=URL"),
             "Error: Invalid encoding-type [URL], possible values are: [url]"),
            (("vlt://sy-bad/p", src + "/a.txt"),
             f"Error: Cannot download to the folder [{src}/a.txt] due to a file with the same name exits!"),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                result = self.vlt("sync", *args)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)
        for flag in ("-r", "-u", "-flat"):
            with self.subTest(flag=flag):
                self.assertExit(self.vlt("sync", src, "vlt://sy-bad/p", flag), 3)
        self.assertEqual(self.keys("sy-bad"), ["p/k.txt"])
        self.assertFalse(os.path.exists(self.sandbox.work_path("src/k.txt")))


class SyncDownloadCopyTest(SyncCase):
    def test_download_and_copy_skip_what_is_current(self):
        self.bucket("sy-src", ["p/a.txt", "p/s/b.txt"], body=b"data")
        self.bucket("sy-dst", [])
        out = self.sandbox.work_path("out")
        self.assertExit(self.vlt("sync", "vlt://sy-src/p/", out), 0)
        with open(os.path.join(out, "s", "b.txt"), "rb") as f:
            self.assertEqual(f.read(), b"data")
        self.assertExit(self.vlt("sync", "vlt://sy-src/p/", "vlt://sy-dst/q"), 0)
        self.assertEqual(self.keys("sy-dst"), ["q/a.txt", "q/s/b.txt"])
        # Of the same size and newer than the source: what a second copy
        # would overwrite, in the same second or not.
        self.s3.put_object(Bucket="sy-dst", Key="q/a.txt", Body=b"DATA")
        self.assertExit(self.vlt("sync", "vlt://sy-src/p/", "vlt://sy-dst/q"), 0)
        self.assertEqual(self.body("sy-dst", "q/a.txt"), b"DATA")


class DownloadUpdateRequestsTest(SyncCase, VltFrontCase):
    """The update rule and the dry run of a folder download judge each object
    by what the listing gave (size, time): no object is asked for again."""

    def object_reads(self, bucket):
        return sorted((s.method, s.key) for s in self.front.requests(bucket=bucket) if s.key and s.method != "PUT")

    def test_reads_follow_the_listing(self):
        self.bucket("sy-dl", ["p/a.txt", "p/s/b.txt", "p/c.txt"], body=b"data")
        out = self.sandbox.work_path("out")
        gets = lambda *keys: [("GET", f"p/{k}") for k in keys]  # noqa: E731
        steps = [
            ("first sync", lambda: None, ["sync", "vlt://sy-dl/p/", out], gets("a.txt", "c.txt", "s/b.txt")),
            ("nothing changed", lambda: None, ["sync", "vlt://sy-dl/p/", out], []),
            ("cp -u, nothing changed", lambda: None, ["cp", "vlt://sy-dl/p/", out, "-r", "-f", "-flat", "-u"], []),
            ("dry run", lambda: None, ["cp", "vlt://sy-dl/p/", out + "-dry", "-r", "-f", "-flat", "-dryRun"], []),
            # Another size, whatever the times; the same size, when newer than the file.
            ("one longer", lambda: self.s3.put_object(Bucket="sy-dl", Key="p/a.txt", Body=b"longer"),
             ["sync", "vlt://sy-dl/p/", out], gets("a.txt")),
            ("one older file", lambda: os.utime(os.path.join(out, "c.txt"), (1, 1)),
             ["sync", "vlt://sy-dl/p/", out], gets("c.txt")),
        ]
        for what, change, words, want in steps:
            with self.subTest(what):
                change()
                self.front.clear()
                self.assertExit(self.vlt(*words), 0)
                self.assertEqual(self.object_reads("sy-dl"), want)
        with open(os.path.join(out, "a.txt"), "rb") as f:
            self.assertEqual(f.read(), b"longer")
        self.assertFalse(os.path.exists(out + "-dry"))


class SyncSourceTest(SyncCase):
    def test_link_to_a_folder_is_walked_and_with_link_resolved(self):
        self.bucket("sy-link", [])
        self.write("real/a.txt", b"linked")
        self.write("real/s/b.txt", b"deeper")
        os.symlink(self.sandbox.work_path("real"), self.sandbox.work_path("via"))
        for args, prefix in (((), "plain"), (("-link",), "link")):
            with self.subTest(args=args):
                result = self.vlt("sync", self.sandbox.work_path("via"), f"vlt://sy-link/{prefix}", *args)
                self.assertExit(result, 0)
        # sync never puts a folder name in front, the link's nor the target's.
        self.assertEqual(self.keys("sy-link"), ["link/", "link/a.txt", "link/s/", "link/s/b.txt", "plain/", "plain/a.txt",
                                                "plain/s/", "plain/s/b.txt"])

    def test_links_inside_the_folder_are_entered_with_link_only(self):
        self.bucket("sy-inner", [])
        self.write("src/a.txt", b"A")
        self.write("other/o.txt", b"O")
        os.symlink(self.sandbox.work_path("other"), self.sandbox.work_path("src/lnk"))
        src = self.sandbox.work_path("src")
        self.assertExit(self.vlt("sync", src, "vlt://sy-inner/plain"), 0)
        self.assertExit(self.vlt("sync", src, "vlt://sy-inner/link", "-link"), 0)
        self.assertEqual(self.keys("sy-inner"),
                         ["link/", "link/a.txt", "link/lnk/", "link/lnk/o.txt", "plain/", "plain/a.txt", "plain/lnk/"])
        # A link back up the walk's own path is a failure, never entered.
        os.symlink(src, self.sandbox.work_path("src/loop"))
        result = self.vlt("sync", src, "vlt://sy-inner/cycle", "-link")
        self.assertExit(result, 8)
        self.assertEqual([k for k in self.keys("sy-inner") if k.startswith("cycle/")],
                         ["cycle/", "cycle/a.txt", "cycle/lnk/", "cycle/lnk/o.txt"])

    def test_archive_takes_what_went_up(self):
        self.bucket("sy-arc", [])
        self.write("src/a.txt", b"A")
        self.write("src/s/b.txt", b"B")
        arc = self.sandbox.work_path("arc")
        result = self.vlt("sync", self.sandbox.work_path("src"), "vlt://sy-arc/p", "-arcDir=" + arc)
        self.assertExit(result, 0)
        self.assertEqual(self.keys("sy-arc"), ["p/", "p/a.txt", "p/s/", "p/s/b.txt"])
        for rel, body in (("a.txt", b"A"), ("s/b.txt", b"B")):
            with open(os.path.join(arc, rel), "rb") as f:
                self.assertEqual(f.read(), body)
            self.assertFalse(os.path.exists(self.sandbox.work_path("src/" + rel)))

    def test_broken_link_ends_with_file_not_found(self):
        self.bucket("sy-broken", [])
        os.symlink(self.sandbox.work_path("nowhere"), self.sandbox.work_path("broken"))
        for args in ((), ("-link",)):
            with self.subTest(args=args):
                result = self.vlt("sync", self.sandbox.work_path("broken"), "vlt://sy-broken/p", *args)
                self.assertExit(result, 1)
                self.assertTrue(any(l.startswith("Error: ") for l in result.lines), result.lines)
        self.assertEqual(self.keys("sy-broken"), [])

    def test_download_refuses_empty_folders_and_makes_nothing_without_a_bucket(self):
        self.bucket("sy-empty", ["a//c.txt"])
        out = self.sandbox.work_path("down")
        result = self.vlt("sync", "vlt://sy-empty/a//", out)
        self.assertExit(result, 3)
        self.assertIn("Error: Cannot download from [vlt://sy-empty/a//], the url contains empty folder", result.lines)
        result = self.vlt("sync", "vlt://sy-no-such-bucket/p", out)
        self.assertExit(result, 4)
        self.assertFalse(os.path.exists(out))


class SyncCrossRegionTest(SyncCase, VltTwoRegionCase):
    """The source bucket lives on the second server, reached through -crr."""

    def setUp(self):
        super().setUp()
        self.use_far_region()

    def far_bucket(self, name, keys):
        self.far_s3.create_bucket(Bucket=name)
        for key, body in keys.items():
            self.far_s3.put_object(Bucket=name, Key=key, Body=body)

    def test_copies_what_changed_from_the_other_region(self):
        self.far_bucket("sy-far", {"p/a.txt": b"alpha", "p/s/b.txt": b"beta"})
        self.bucket("sy-near", [])
        result = self.vlt("sync", "vlt://sy-far/p/", "vlt://sy-near/q", "-crr")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("sy-near"), ["q/a.txt", "q/s/b.txt"])
        self.assertEqual(self.body("sy-near", "q/s/b.txt"), b"beta")
        self.far_s3.put_object(Bucket="sy-far", Key="p/a.txt", Body=b"alpha, longer")
        # Current by size and time: a second copy would bring "beta" back.
        self.s3.put_object(Bucket="sy-near", Key="q/s/b.txt", Body=b"BETA")
        result = self.vlt("sync", "vlt://sy-far/p/", "vlt://sy-near/q", "-crr", "-vlength", "-fr")
        self.assertExit(result, 0)
        self.assertEqual(self.body("sy-near", "q/a.txt"), b"alpha, longer")
        self.assertEqual(self.body("sy-near", "q/s/b.txt"), b"BETA")
        # Without -crr the source bucket is looked for in this region.
        result = self.vlt("sync", "vlt://sy-far/p/", "vlt://sy-near/q")
        self.assertExit(result, 4)

    def test_same_text_on_two_endpoints_is_no_self_copy(self):
        # With -crr and another endpoint, one URL names two buckets.
        self.far_bucket("sy-twin", {"k.txt": b"from afar"})
        self.bucket("sy-twin", [])
        self.assertExit(self.vlt("sync", "vlt://sy-twin", "vlt://sy-twin", "-crr"), 0)
        self.assertEqual(self.body("sy-twin", "k.txt"), b"from afar")
        result = self.vlt("sync", "vlt://sy-twin", "vlt://sy-twin")
        self.assertExit(result, 3)
        self.assertIn("Error: The source url and the destination url are same!", result.lines)
