"""`orvex vlt cp` uploads, downloads and copies against moto's S3 server,
with boto3 laying out the buckets and reading back what the tool did."""
import base64
import hashlib
import os
import time

import boto3
from botocore.config import Config

from store_server import ON_RGW
from vlt_moto_case import VltMotoCase


def boto3_region_client(url, region):
    return boto3.client("s3", endpoint_url=url, aws_access_key_id="a", aws_secret_access_key="b",
                        region_name=region, config=Config(s3={"addressing_style": "path"}))


class CpCase(VltMotoCase):
    def write(self, rel, data):
        path = self.sandbox.work_path(rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def body(self, bucket, key):
        return self.s3.get_object(Bucket=bucket, Key=key)["Body"].read()

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))


class SingleObjectTest(CpCase):
    def test_upload_names_the_key(self):
        self.bucket("cp-up", [])
        path = self.write("x.txt", b"payload")
        cases = [
            ("vlt://cp-up", "x.txt"),
            ("vlt://cp-up/dir/", "dir/x.txt"),
            ("vlt://cp-up/a/b/named", "a/b/named"),
        ]
        for url, key in cases:
            with self.subTest(url=url):
                result = self.vlt("cp", path, url)
                self.assertExit(result, 0)
                self.assertTrue(any(l.startswith("Upload successfully, 7B, n/a, ") for l in result.lines), result.lines)
                self.assertEqual(self.body("cp-up", key), b"payload")
        # Parent folder objects come first; no reports without -fr.
        self.assertEqual(self.keys("cp-up"), ["a/", "a/b/", "a/b/named", "dir/", "dir/x.txt", "x.txt"])
        self.assertFalse(os.path.exists(self.sandbox.home_path(".vltutil_output")))

    def test_vmd5_upload_is_verified(self):
        self.bucket("cp-md5", [])
        data = b"checked bytes"
        path = self.write("m.bin", data)
        result = self.vlt("cp", path, "vlt://cp-md5/m.bin", "-vmd5")
        self.assertExit(result, 0)
        self.assertIn(hashlib.md5(data).hexdigest(), result.stdout)
        self.assertEqual(self.body("cp-md5", "m.bin"), data)

    def test_vmd5_download_reads_the_sum_in_either_spelling(self):
        # Another tool stores md5chksum as the Base64 of the digest.
        body = os.urandom(1024 * 1024 + 5)
        digest = hashlib.md5(body).digest()
        sums = {"base64": base64.b64encode(digest).decode(), "upper-hex": digest.hex().upper(),
                "wrong-base64": base64.b64encode(hashlib.md5(b"other bytes").digest()).decode()}
        self.bucket("cp-sums", [])
        for key, text in sums.items():
            self.s3.put_object(Bucket="cp-sums", Key=key, Body=body, Metadata={"md5chksum": text})
        for how, options in (("single", ()), ("ranged", ("-threshold=1048576", "-ps=1048576"))):
            for key in sums:
                with self.subTest(how=how, key=key):
                    target = self.write(f"sums/{how}-{key}", b"old content")
                    result = self.vlt("cp", f"vlt://cp-sums/{key}", target, "-vmd5", *options)
                    with open(target, "rb") as f:
                        landed = f.read()
                    if key.startswith("wrong"):
                        self.assertExit(result, 6)
                        self.assertIn("Verify md5 failed", result.stdout)
                        self.assertEqual(landed, b"old content")
                    else:
                        self.assertExit(result, 0)
                        self.assertIn(f", {digest.hex()}, vlt://cp-sums/{key} --> {target}", result.stdout)
                        self.assertEqual(landed, body)
        self.assertEqual([n for n in os.listdir(self.sandbox.work_path("sums")) if n.endswith(".vlt.temp")], [])

    def test_download_names_the_target(self):
        self.bucket("cp-down", ["p/k.txt"], body=b"remote")
        os.makedirs(self.sandbox.work_path("d"))
        cases = [("d", "d/k.txt"), ("e/", "e/k.txt"), ("f", "f")]
        for target, written in cases:
            with self.subTest(target=target):
                self.assertExit(self.vlt("cp", "vlt://cp-down/p/k.txt", target), 0)
                with open(self.sandbox.work_path(written), "rb") as f:
                    self.assertEqual(f.read(), b"remote")

    def test_a_target_typed_as_a_folder_never_replaces_a_file(self):
        # The object's size differs from the file's, so -u would download it.
        self.bucket("cp-slash", ["k"], body=b"a longer remote object")
        keep = self.write("work/keep.txt", b"keep\n")
        refusal = f"Error: Cannot download to the folder [{keep}] due to a file with the same name exits"
        cases = [
            (("cp",), refusal), (("cp", "-f"), refusal), (("cp", "-u"), refusal),
            (("cp", "-r", "-f"), refusal), (("sync",), refusal + "!"),
        ]
        for (command, *flags), line in cases:
            with self.subTest(command=command, flags=flags):
                source = "vlt://cp-slash/k" if command == "cp" and "-r" not in flags else "vlt://cp-slash"
                result = self.vlt(command, source, "work/keep.txt/", *flags)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)
                self.assertNotIn("Download successfully", result.stdout)
                with open(keep, "rb") as f:
                    self.assertEqual(f.read(), b"keep\n")
                self.assertEqual(os.listdir(os.path.dirname(keep)), ["keep.txt"])

    def test_copy_names_the_key(self):
        self.bucket("cp-src", ["x/y.txt"], body=b"copied")
        self.bucket("cp-dst", [])
        for url, key in (("vlt://cp-dst/", "y.txt"), ("vlt://cp-dst/z", "z")):
            with self.subTest(url=url):
                result = self.vlt("cp", "vlt://cp-src/x/y.txt", url)
                self.assertExit(result, 0)
                self.assertEqual(self.body("cp-dst", key), b"copied")

    def test_cross_region_copy_reads_through_the_second_client(self):
        self.bucket("cp-crr-src", ["k.txt"], body=b"far away")
        self.bucket("cp-crr-dst", [])
        self.assertExit(self.vlt("config", "-crr", f"-e={self.moto.url}", f"-i={self.moto.access_key}",
                                 f"-k={self.moto.secret_key}"), 0)
        result = self.vlt("cp", "vlt://cp-crr-src/k.txt", "vlt://cp-crr-dst/d/", "-crr")
        self.assertExit(result, 0)
        self.assertEqual(self.body("cp-crr-dst", "d/k.txt"), b"far away")

    def test_cross_region_copy_with_vmd5_records_the_streamed_md5(self):
        data = b"far away, checked"
        self.bucket("cp-crr-md5-src", ["k.txt"], body=data)
        self.bucket("cp-crr-md5-dst", [])
        self.assertExit(self.vlt("config", "-crr", f"-e={self.moto.url}", f"-i={self.moto.access_key}",
                                 f"-k={self.moto.secret_key}"), 0)
        outdir = self.sandbox.work_path("crr-out")
        result = self.vlt("cp", "vlt://cp-crr-md5-src/k.txt", "vlt://cp-crr-md5-dst/k.txt", "-crr", "-vmd5", "-fr",
                          "-o=" + outdir)
        self.assertExit(result, 0)
        self.assertEqual(self.body("cp-crr-md5-dst", "k.txt"), data)
        reports = {}
        for name in os.listdir(outdir):
            with open(os.path.join(outdir, name)) as f:
                reports[name] = f.read()
        succeed = [text for name, text in reports.items() if "_succeed_report" in name]
        self.assertTrue(succeed and f", {hashlib.md5(data).hexdigest()}, vlt://cp-crr-md5-src/k.txt" in succeed[0],
                        reports)
        # The loopback server reports no version that can store the sum.
        self.assertIn("Bucket [cp-crr-md5-dst] cannot support setObjectMetadata interface",
                      result.stdout + "".join(reports.values()))

    def test_update_skips_unchanged(self):
        self.bucket("cp-u", [])
        path = self.write("u.txt", b"same")
        self.assertExit(self.vlt("cp", path, "vlt://cp-u/u.txt"), 0)
        result = self.vlt("cp", path, "vlt://cp-u/u.txt", "-u")
        self.assertExit(result, 0)
        self.assertTrue(any(l.endswith("skip since the source is not changed") for l in result.lines), result.lines)
        # A different size is uploaded whatever the times.
        with open(path, "wb") as f:
            f.write(b"longer now")
        os.utime(path, (time.time() - 3600, time.time() - 3600))
        self.assertExit(self.vlt("cp", path, "vlt://cp-u/u.txt", "-u"), 0)
        self.assertEqual(self.body("cp-u", "u.txt"), b"longer now")
        # Download -u: an equal local file is kept.
        local = self.sandbox.work_path("got.txt")
        self.assertExit(self.vlt("cp", "vlt://cp-u/u.txt", local), 0)
        result = self.vlt("cp", "vlt://cp-u/u.txt", local, "-u")
        self.assertIn("skip since the source is not changed", result.stdout)

    def test_dry_runs_write_nothing(self):
        self.bucket("cp-dry", ["k"], body=b"obj")
        self.bucket("cp-dry2", [])
        path = self.write("dry.txt", b"dry")
        for args, line in (
            ((path, "vlt://cp-dry/new/dir/dry.txt"), "Upload dry run successfully"),
            (("vlt://cp-dry/k", self.sandbox.work_path("out.txt")), "Download dry run successfully"),
            (("vlt://cp-dry/k", "vlt://cp-dry2/a/k"), "Copy dry run successfully"),
        ):
            with self.subTest(args=args):
                result = self.vlt("cp", *args, "-dryRun")
                self.assertExit(result, 0)
                self.assertIn(line, result.stdout)
        self.assertEqual(self.keys("cp-dry"), ["k"])
        self.assertEqual(self.keys("cp-dry2"), [])
        self.assertFalse(os.path.exists(self.sandbox.work_path("out.txt")))

    def test_force_record_writes_reports(self):
        self.bucket("cp-fr", [])
        path = self.write("r.txt", b"rec")
        result = self.vlt("cp", path, "vlt://cp-fr/r.txt", "-fr", "-o=" + self.sandbox.work_path("out"))
        self.assertExit(result, 0)
        names = os.listdir(self.sandbox.work_path("out"))
        succeed = [n for n in names if n.startswith("cp_succeed_report")]
        self.assertEqual(len(succeed), 1, names)
        with open(os.path.join(self.sandbox.work_path("out"), succeed[0])) as f:
            text = f.read()
        self.assertIn("success message [upload succeed]", text)

    def test_bad_command_lines_change_nothing(self):
        self.bucket("cp-bad", [])
        os.makedirs(self.sandbox.work_path("folder"))
        path = self.write("b.txt", b"b")
        cases = [
            (("only-one",), 3, "Error: Invalid args, please refer to help doc"),
            ((path, "not-cloud"), 3, "Error: Missing a valid cloud_url"),
            ((path, "vlt://"), 3, "Error: cloud_url [vlt://] is not well-formed"),
            ((self.sandbox.work_path("folder"), "vlt://cp-bad"), 3, "Error: Must pass -r to upload folder!"),
            ((self.sandbox.work_path("missing"), "vlt://cp-bad"), 1, None),
            ((path, "vlt://cp-bad", "-acl=open"), 3, None),
            ((path, "vlt://cp-bad", "-encoding-type=x"), 3,
             "Error: Invalid encoding-type [x], possible values are: [url]"),
            (("vlt://cp-bad/", "d"), 3, "Error: The object key is empty!"),
            (("vlt://cp-bad/", "vlt://cp-bad/x"), 3, "Error: The source object key is empty!"),
            (("vlt://cp-bad/nothing", self.sandbox.work_path("n")), 6, None),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = self.vlt("cp", *args)
                self.assertExit(result, code)
                if message:
                    self.assertIn(message, result.lines)
        self.assertEqual(self.keys("cp-bad"), [])
        self.assertFalse(os.path.exists(self.sandbox.work_path("n")))


class TreeTest(CpCase):
    def tree(self):
        self.write("t/a.txt", b"A")
        self.write("t/sub/b.txt", b"BB")
        return self.sandbox.work_path("t")

    def test_three_directions(self):
        self.bucket("cp-tree", [])
        self.bucket("cp-tree2", [])
        self.assertExit(self.vlt("cp", self.tree(), "vlt://cp-tree/up", "-r", "-f"), 0)
        self.assertEqual(self.keys("cp-tree"), ["up/t/", "up/t/a.txt", "up/t/sub/", "up/t/sub/b.txt"])
        self.assertExit(self.vlt("cp", "vlt://cp-tree/up/t", "vlt://cp-tree2/c", "-r", "-f"), 0)
        self.assertIn("c/t/sub/b.txt", self.keys("cp-tree2"))
        out = self.sandbox.work_path("down")
        self.assertExit(self.vlt("cp", "vlt://cp-tree2/c/", out, "-r", "-f", "-flat"), 0)
        with open(os.path.join(out, "t", "sub", "b.txt"), "rb") as f:
            self.assertEqual(f.read(), b"BB")

    def test_name_filters_choose_the_entries(self):
        # The plain run and the per-object run (-u) both honour -include / -exclude.
        self.bucket("cp-flt", [])
        self.bucket("cp-flt2", [])
        root = self.tree()
        self.write("t/sub/c.log", b"C")
        for extra, bucket in (((), "cp-flt"), (("-u",), "cp-flt2")):
            with self.subTest(extra=extra):
                self.assertExit(self.vlt("cp", root, f"vlt://{bucket}/up", "-r", "-f", "-include=*.txt",
                                         "-exclude=*/a.txt", *extra), 0)
                self.assertEqual([k for k in self.keys(bucket) if not k.endswith("/")], ["up/t/sub/b.txt"])
        out = self.sandbox.work_path("flt-down")
        self.assertExit(self.vlt("cp", "vlt://cp-flt/up/", out, "-r", "-f", "-flat", "-exclude=*b.txt"), 0)
        files = [os.path.join(d, f) for d, _, fs in os.walk(out) for f in fs]
        self.assertEqual(files, [])

    def test_update_and_dry_run(self):
        self.bucket("cp-tu", [])
        root = self.tree()
        result = self.vlt("cp", root, "vlt://cp-tu", "-r", "-f", "-dryRun")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("cp-tu"), [])
        self.assertIn("Succeed count:", result.stdout)
        self.assertExit(self.vlt("cp", root, "vlt://cp-tu", "-r", "-f"), 0)
        result = self.vlt("cp", root, "vlt://cp-tu", "-r", "-f", "-u")
        self.assertExit(result, 0)
        self.assertIn("Skip count:", result.stdout)
        out = self.sandbox.work_path("dry-out")
        result = self.vlt("cp", "vlt://cp-tu/t", out, "-r", "-f", "-dryRun")
        self.assertExit(result, 0)
        self.assertFalse(os.path.exists(out))

    def test_list_of_sources(self):
        self.bucket("cp-msm", [])
        root = self.tree()
        one = self.write("one.txt", b"1")
        listing = self.write("list.txt", f"{one}\n\n{root}\n".encode())
        # The same file twice, once relative: uploaded once.
        result = self.vlt("cp", f"one.txt,./one.txt,{root}", "vlt://cp-msm/m", "-msm=1", "-r", "-f")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("cp-msm"), ["m/", "m/one.txt", "m/t/", "m/t/a.txt", "m/t/sub/", "m/t/sub/b.txt"])
        self.assertExit(self.vlt("cp", listing, "vlt://cp-msm/l/", "-msm=2", "-r", "-f"), 0)
        self.assertIn("l/t/sub/b.txt", self.keys("cp-msm"))
        cases = [
            (("missing-list.txt", "vlt://cp-msm", "-msm=2"), 1),
            ((one, "vlt://cp-msm", "-msm=3"), 3),
            ((f"{root},{root}/sub", "vlt://cp-msm/n", "-msm=1", "-r", "-f"), 3),
        ]
        for args, code in cases:
            with self.subTest(args=args):
                self.assertExit(self.vlt("cp", *args), code)
        self.assertFalse(any(k.startswith("n/") for k in self.keys("cp-msm")))

    def test_list_of_sources_with_update_and_dry_run(self):
        self.bucket("cp-msm-u", [])
        root = self.tree()
        one = self.write("one.txt", b"1")
        sources = f"{one},{root}"
        result = self.vlt("cp", sources, "vlt://cp-msm-u/m", "-msm=1", "-r", "-f", "-dryRun")
        self.assertExit(result, 0)
        # Three files and the folders t/ and t/sub/.
        self.assertIn("Succeed count:      5", result.stdout)
        self.assertEqual(self.keys("cp-msm-u"), [])
        self.assertExit(self.vlt("cp", sources, "vlt://cp-msm-u/m", "-msm=1", "-r", "-f", "-u"), 0)
        expected = ["m/", "m/one.txt", "m/t/", "m/t/a.txt", "m/t/sub/", "m/t/sub/b.txt"]
        self.assertEqual(self.keys("cp-msm-u"), expected)
        # Unchanged entries are skipped; a folder without -r fails alone.
        before = self.s3.head_object(Bucket="cp-msm-u", Key="m/one.txt")["ETag"]
        result = self.vlt("cp", sources, "vlt://cp-msm-u/m", "-msm=1", "-f", "-u")
        self.assertExit(result, 8)
        self.assertIn("Succeed count:      0         Skip count:         1         ", result.lines)
        self.assertEqual(self.s3.head_object(Bucket="cp-msm-u", Key="m/one.txt")["ETag"], before)

    def test_snapshot_skips_what_was_uploaded(self):
        self.bucket("cp-snap", [])
        root = self.tree()
        snap = self.sandbox.work_path("snap")
        # A dry run leaves no snapshot behind.
        self.assertExit(self.vlt("cp", root, "vlt://cp-snap", "-r", "-f", "-dryRun", "-snapshot=" + snap), 0)
        self.assertFalse(os.path.exists(snap))
        self.assertExit(self.vlt("cp", root, "vlt://cp-snap", "-r", "-f", "-snapshot=" + snap), 0)
        self.assertIn("t/a.txt", self.keys("cp-snap"))
        self.s3.delete_object(Bucket="cp-snap", Key="t/a.txt")
        # Unchanged files are skipped by the snapshot alone; a changed one goes up.
        with open(os.path.join(root, "sub", "b.txt"), "wb") as f:
            f.write(b"changed")
        later = time.time() + 5
        os.utime(os.path.join(root, "sub", "b.txt"), (later, later))
        result = self.vlt("cp", root, "vlt://cp-snap", "-r", "-f", "-snapshot=" + snap)
        self.assertExit(result, 0)
        self.assertNotIn("t/a.txt", self.keys("cp-snap"))
        self.assertEqual(self.body("cp-snap", "t/sub/b.txt"), b"changed")

    def test_keys_climbing_out_are_refused(self):
        self.bucket("cp-climb", ["p/../../evil.txt", "p/ok.txt"])
        out = self.sandbox.work_path("safe")
        for extra in ((), ("-u",)):
            with self.subTest(extra=extra):
                result = self.vlt("cp", "vlt://cp-climb/p/", out, "-r", "-f", "-flat", *extra)
                self.assertExit(result, 8)
                self.assertTrue(os.path.exists(os.path.join(out, "ok.txt")))
                self.assertFalse(os.path.exists(self.sandbox.work_path("evil.txt")))
                self.assertFalse(os.path.exists(os.path.join(os.path.dirname(self.sandbox.work), "evil.txt")))


class SourceAndCopyChecksTest(CpCase):
    def test_single_file_snapshot_and_archive(self):
        self.bucket("cp-one", [])
        path = self.write("one.txt", b"first")
        snap = self.sandbox.work_path("snap1")
        self.assertExit(self.vlt("cp", path, "vlt://cp-one/one.txt", "-snapshot=" + snap), 0)
        self.s3.delete_object(Bucket="cp-one", Key="one.txt")
        # The snapshot alone decides: the object is gone, yet nothing is sent.
        result = self.vlt("cp", path, "vlt://cp-one/one.txt", "-snapshot=" + snap)
        self.assertExit(result, 0)
        self.assertTrue(any(l.endswith("skip since the source is not changed") for l in result.lines), result.lines)
        self.assertEqual(self.keys("cp-one"), [])
        # -arcDir asks first; a no ends the run with nothing sent or moved.
        arc = self.sandbox.work_path("arc")
        self.assertExit(self.vlt("cp", path, "vlt://cp-one/", "-arcDir=" + arc, stdin="n\n"), 9)
        self.assertEqual(self.keys("cp-one"), [])
        self.assertExit(self.vlt("cp", path, "vlt://cp-one/", "-arcDir=" + arc, "-f"), 0)
        self.assertEqual(self.body("cp-one", "one.txt"), b"first")
        self.assertFalse(os.path.exists(path))
        with open(os.path.join(arc, "one.txt"), "rb") as f:
            self.assertEqual(f.read(), b"first")

    def test_shell_lines_keep_no_snapshot_of_an_earlier_line(self):
        self.bucket("cp-shell", [])
        path = self.write("s.txt", b"shell")
        snap = self.sandbox.work_path("snap-shell")
        lines = (f"cp {path} vlt://cp-shell/s.txt -snapshot={snap}\n"
                 f"cp {path} vlt://cp-shell/again.txt\nexit\n")
        self.assertExit(self.vlt(stdin=lines), 0)
        # The second line has no -snapshot: the file goes up again.
        self.assertEqual(self.keys("cp-shell"), ["again.txt", "s.txt"])

    def test_links_uploaded_as_their_targets_with_link(self):
        self.bucket("cp-link", [])
        self.write("real/f.txt", b"target bytes")
        self.write("real/s/g.txt", b"g")
        os.symlink(self.sandbox.work_path("real/f.txt"), self.sandbox.work_path("lf"))
        os.symlink(self.sandbox.work_path("real"), self.sandbox.work_path("ld"))
        self.assertExit(self.vlt("cp", self.sandbox.work_path("lf"), "vlt://cp-link/a/"), 0)
        self.assertExit(self.vlt("cp", self.sandbox.work_path("lf"), "vlt://cp-link/b/", "-link"), 0)
        # A linked folder keeps the link's name in front, unless -flat.
        self.assertExit(self.vlt("cp", self.sandbox.work_path("ld"), "vlt://cp-link/c", "-r", "-f", "-link"), 0)
        self.assertExit(self.vlt("cp", self.sandbox.work_path("ld"), "vlt://cp-link/d", "-r", "-f", "-link", "-flat"), 0)
        keys = self.keys("cp-link")
        for key in ("a/lf", "b/f.txt", "c/ld/f.txt", "c/ld/s/g.txt", "d/f.txt", "d/s/g.txt"):
            self.assertIn(key, keys)
        self.assertEqual(self.body("cp-link", "b/f.txt"), b"target bytes")
        self.assertFalse(any(k.startswith("c/real") for k in keys), keys)

    def test_copy_lines_refused_before_anything_is_written(self):
        self.bucket("cp-chk", ["a/k.txt"])
        if ON_RGW:  # one zone group: the second bucket is in the same region
            self.bucket("cp-chk-eu", [])
        else:
            far = boto3_region_client(self.moto.url, "eu-west-1")
            far.create_bucket(Bucket="cp-chk-eu", CreateBucketConfiguration={"LocationConstraint": "eu-west-1"})
            self.addCleanup(self.drop, "cp-chk-eu")
        cases = [
            (("vlt://cp-chk/a/k.txt", "vlt://cp-chk/a/k.txt"), "Error: The source url and the destination url are same!"),
            (("vlt://cp-chk/a", "vlt://cp-chk/ab/x/", "-r"), "Error: The source url and the destination url are nested"),
            (("vlt://cp-chk/a/k.txt", "vlt://cp-chk/b/", "-j=10001"), "Error: The max jobs for copy is 10000"),
            (("vlt://cp-chk/a/k.txt", "vlt://cp-chk/b/", "-p=10001"), "Error: The max parallel for copy is 10000"),
            (("vlt://cp-chk/a//", self.sandbox.work_path("e"), "-r"),
             "Error: Cannot download from [vlt://cp-chk/a//], the url contains empty folder"),
        ]
        if not ON_RGW:
            cases.append((("vlt://cp-chk/a/", "vlt://cp-chk-eu/d/", "-r", "-f"),
                          # moto names the default region by an empty location.
                          "Check the locations of two buckets failed, the location of source bucket [cp-chk] is [], "
                          "the location of dest bucket [cp-chk-eu] is [eu-west-1]"))
        for args, line in cases:
            with self.subTest(args=args):
                result = self.vlt("cp", *args)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)
        self.assertEqual(self.keys("cp-chk"), ["a/k.txt"])
        self.assertEqual(self.keys("cp-chk-eu"), [])
        self.assertFalse(os.path.exists(self.sandbox.work_path("e")))
        # One object without -fr is not compared; 10000 jobs are allowed.
        self.assertExit(self.vlt("cp", "vlt://cp-chk/a/k.txt", "vlt://cp-chk-eu/", "-j=10000"), 0)
        self.assertEqual(self.keys("cp-chk-eu"), ["k.txt"])

    def test_delete_after_an_update_upload(self):
        self.bucket("cp-del", ["p/t/stale.txt", "p/t/a.txt", "keep.txt"])
        root = self.write("t/a.txt", b"A") and self.sandbox.work_path("t")
        for extra, line in ((("-r",), "Error: --delete must be used together with -u (--update)"),
                            (("-u",), "Error: --delete must be used together with -r to upload folder")):
            with self.subTest(extra=extra):
                result = self.vlt("cp", root, "vlt://cp-del/p", "-delete", *extra)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)
        self.assertIn("p/t/stale.txt", self.keys("cp-del"))
        result = self.vlt("cp", root, "vlt://cp-del/p", "-r", "-u", "-delete", "-f")
        self.assertExit(result, 0)
        # The folder's own object is put as by the plain folder upload.
        self.assertEqual(self.keys("cp-del"), ["keep.txt", "p/t/", "p/t/a.txt"])


class RecoverTest(CpCase):
    def failed_reports(self, out):
        return sorted(n for n in os.listdir(out) if "_failed_report_" in n)

    def task_id(self, out):
        (name,) = self.failed_reports(out)
        return name.rsplit("_", 1)[1][: -len(".txt")]

    def test_reruns_only_the_failed_tasks(self):
        self.bucket("cp-rec", ["p/ok.txt", "p/sub/x.txt", "p/../../evil.txt"], body=b"rec")
        out = self.sandbox.work_path("reports")
        target = self.sandbox.work_path("dl")
        # A file where a folder is needed fails p/sub/x.txt; the climbing key is refused.
        self.write("dl/sub", b"in the way")
        result = self.vlt("cp", "vlt://cp-rec/p/", target, "-r", "-f", "-flat", "-o=" + out)
        self.assertExit(result, 8)
        task = self.task_id(out)
        os.remove(os.path.join(target, "sub"))
        os.remove(os.path.join(target, "ok.txt"))
        result = self.vlt("cp", "-recover=" + task, "-f", "-o=" + out, "-clear")
        # The refused key cannot be taken up again: it stays a failure.
        self.assertExit(result, 8)
        with open(os.path.join(target, "sub", "x.txt"), "rb") as f:
            self.assertEqual(f.read(), b"rec")
        # Only the failed task ran again; nothing outside the folder.
        self.assertFalse(os.path.exists(os.path.join(target, "ok.txt")))
        self.assertFalse(os.path.exists(self.sandbox.work_path("evil.txt")))
        # -clear removes the failed report that was read, not the others.
        self.assertFalse(any(n.endswith(task + ".txt") for n in self.failed_reports(out)))
        self.assertTrue(any(n.endswith(task + ".txt") for n in os.listdir(out)))

    def test_unknown_task_and_pattern_syntax(self):
        out = self.sandbox.work_path("none")
        os.makedirs(out)
        with open(os.path.join(out, "cp_failed_report_20260101000000_abc.txt"), "w") as f:
            f.write("")
        for task in ("nothing", ".*", "a.c"):
            with self.subTest(task=task):
                result = self.vlt("cp", "-recover=" + task, "-f", "-o=" + out)
                self.assertExit(result, 2)
                self.assertIn(f"Error: Cannot find any failed-record file for task id [{task}]!", result.lines)

    def test_forged_records_cannot_steer_recovery(self):
        self.bucket("cp-forge", ["k"], body=b"x")
        out = self.sandbox.work_path("forged")
        os.makedirs(out)
        outside = os.path.join(os.path.dirname(self.sandbox.work), "forged-outside.txt")
        with open(os.path.join(out, "cp_failed_report_20260101000000_t1.txt"), "w") as f:
            f.write("2026-01-01T00:00:00.000ZZ 1B, vlt://cp-forge/a/../k --> " + self.sandbox.work_path("a/../k") +
                    ", cost [1], status [500], error code [], error message [], request id []\n")
            f.write("2026-01-01T00:00:00.000ZZ 1B, vlt://cp-forge/k --> relative.txt, cost [1], status [500], "
                    "error code [], error message [], request id []\n")
        result = self.vlt("cp", "-recover=t1", "-f", "-o=" + out)
        self.assertExit(result, 8)
        self.assertFalse(os.path.exists(self.sandbox.work_path("k")))
        self.assertFalse(os.path.exists(self.sandbox.work_path("relative.txt")))
        self.assertFalse(os.path.exists(outside))
