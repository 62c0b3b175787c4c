"""`orvex vlt mv` against moto's S3 server: what moves, what stays, and
that no object is lost, with boto3 as the oracle."""
from vlt_moto_case import VltMotoCase


class MvCase(VltMotoCase):
    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def body(self, bucket, key):
        return self.s3.get_object(Bucket=bucket, Key=key)["Body"].read()


class MvObjectTest(MvCase):
    def test_single_object_moves_and_names_its_target(self):
        self.bucket("mv-a", ["x/a.txt", "b.txt", "c.txt"], body=b"moved")
        self.bucket("mv-b", [])
        cases = [
            ("vlt://mv-a/x/a.txt", "vlt://mv-b/dir/", "dir/a.txt"),
            ("vlt://mv-a/b.txt", "vlt://mv-b", "b.txt"),
            ("vlt://mv-a/c.txt", "vlt://mv-b/named", "named"),
        ]
        for source, target, key in cases:
            with self.subTest(source=source):
                result = self.vlt("mv", source, target)
                self.assertExit(result, 0)
                self.assertEqual(self.body("mv-b", key), b"moved")
        self.assertEqual(self.keys("mv-a"), [])

    def test_dry_run_and_refusals_change_nothing(self):
        self.bucket("mv-c", ["k.txt"])
        cases = [
            (("vlt://mv-c/k.txt", "vlt://mv-c/k.txt"), 3,
             "Error: The source url [vlt://mv-c/k.txt] and the destination url [vlt://mv-c/k.txt] are same!"),
            # A different text that names the same object would delete the
            # only copy.
            (("vlt://mv-c/k.txt", "vlt://mv-c/"), 3,
             "Error: The source url [vlt://mv-c/k.txt] and the destination url [vlt://mv-c/] are the same object!"),
            (("vlt://mv-c/k.txt", "local"), 3,
             "Error: The source url [vlt://mv-c/k.txt] or the destination url [local] is not the valid cloud_url!"),
            (("vlt://mv-c/k.txt", "vlt://mv-c/d/", "-j=11"), 3, "Error: The max jobs for move is 10"),
            (("vlt://mv-c/k.txt", "vlt://mv-c/d/", "-payer=me"), 3,
             "Error: Invalid payer [me], possible values are:[requester]"),
            (("vlt://mv-c/a", "vlt://mv-c/ab", "-r", "-f"), 3,
             "The source cloud_url and the destination cloud_url are nested"),
            (("vlt://mv-c/k.txt", "vlt://mv-c/d/x.txt", "-dryRun"), 0, None),
        ]
        for args, code, line in cases:
            with self.subTest(args=args):
                result = self.vlt("mv", *args)
                self.assertExit(result, code)
                if line:
                    self.assertIn(line, result.lines)
        self.assertEqual(self.keys("mv-c"), ["k.txt"])

    def test_unchanged_destination_under_u_only_removes_the_source(self):
        self.bucket("mv-u", ["k.txt"], body=b"same")
        self.s3.put_object(Bucket="mv-u", Key="d/k.txt", Body=b"same")
        result = self.vlt("mv", "vlt://mv-u/k.txt", "vlt://mv-u/d/", "-u")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("mv-u"), ["d/", "d/k.txt"])


class MvFolderTest(MvCase):
    def test_prefix_moves_between_buckets(self):
        self.bucket("mv-src", ["a/src/f.txt", "a/src/s/g.txt", "a/src2/h.txt", "a/other.txt"], body=b"tree")
        self.bucket("mv-dst", [])
        result = self.vlt("mv", "vlt://mv-src/a/src", "vlt://mv-dst/x", "-r", "-f", "-flat")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("mv-dst"), ["x/f.txt", "x/s/g.txt"])
        self.assertEqual(self.keys("mv-src"), ["a/other.txt", "a/src2/h.txt"])
        # Without -flat the listing prefix is the key as typed.
        result = self.vlt("mv", "vlt://mv-src/a/src", "vlt://mv-dst/y", "-r", "-f")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("mv-dst"), ["x/f.txt", "x/s/g.txt", "y/src2/h.txt"])

    def test_keys_that_differ_by_a_separator_stay_apart(self):
        self.bucket("mv-sep", ["s/k", "s//k"], body=b"two")
        self.bucket("mv-sep2", [])
        result = self.vlt("mv", "vlt://mv-sep/s/", "vlt://mv-sep2/t", "-r", "-f", "-flat")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("mv-sep2"), ["t//k", "t/k"])
        self.assertEqual(self.keys("mv-sep"), [])

    def test_folder_dry_run_moves_nothing(self):
        self.bucket("mv-fd", ["p/a.txt"])
        self.bucket("mv-fd2", [])
        self.assertExit(self.vlt("mv", "vlt://mv-fd/p/", "vlt://mv-fd2/q", "-r", "-f", "-dryRun"), 0)
        self.assertEqual(self.keys("mv-fd"), ["p/a.txt"])
        self.assertEqual(self.keys("mv-fd2"), [])
