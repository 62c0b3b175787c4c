"""`orvex vlt mv` in file-system buckets: moto's S3 server behind a
loopback front that plays the file interface (bucket head, renames,
folders); boto3 reads what landed, the front's record tells which calls
were made."""
import re

from vlt_moto_case import VltFrontCase


class FsMvCase(VltFrontCase):
    def fs_bucket(self, name, keys, body=b"fs"):
        self.bucket(name, keys, body=body)
        self.front.fs_buckets.add(name)

    def keys(self, bucket):
        return sorted(o["Key"] for o in self.objects(bucket))

    def renames(self):
        return [(s.key, s.query["name"]) for s in self.front.requests("POST", param="rename")]


class FolderRenameTest(FsMvCase):
    def test_a_folder_in_one_bucket_is_renamed_in_one_request(self):
        cases = [
            # source, destination, options, the new name as shown, what is left
            ("a/src", "x", (), "x/src", ["a/src2/h.txt", "x/src/f.txt", "x/src/s/g.txt"]),
            ("a/src", "x", ("-flat",), "x", ["a/src2/h.txt", "x/f.txt", "x/s/g.txt"]),
            ("a/src/", "x", (), "x/", ["a/src2/h.txt", "x/f.txt", "x/s/g.txt"]),
        ]
        for n, (source, target, options, name, left) in enumerate(cases):
            with self.subTest(source=source, options=options):
                bucket = f"fs-ren{n}"
                self.fs_bucket(bucket, ["a/src/f.txt", "a/src/s/g.txt", "a/src2/h.txt"])
                self.front.clear()
                result = self.vlt("mv", f"vlt://{bucket}/{source}", f"vlt://{bucket}/{target}", "-r", "-f", *options)
                self.assertExit(result, 0)
                # The client names both folders with their closing "/".
                self.assertEqual(self.renames(), [("a/src/", name.rstrip("/") + "/")])
                self.assertTrue(any(line.startswith(f"Move successfully, vlt://{bucket}/{source} --> "
                                                    f"vlt://{bucket}/{name}, cost [") for line in result.lines),
                                result.stdout)
                self.assertEqual(self.keys(bucket), left)

    def test_dry_run_and_a_declined_rename_change_nothing(self):
        self.fs_bucket("fs-dry", ["a/src/f.txt"])
        result = self.vlt("mv", "vlt://fs-dry/a/src", "vlt://fs-dry/x", "-r", "-f", "-dryRun")
        self.assertExit(result, 0)
        self.assertIn("Move dry run done, vlt://fs-dry/a/src --> vlt://fs-dry/x/src", result.lines)
        result = self.vlt("mv", "vlt://fs-dry/a/src", "vlt://fs-dry/x", "-r", stdin="n\n")
        self.assertExit(result, 0)
        self.assertEqual(self.renames(), [])
        self.assertEqual(self.keys("fs-dry"), ["a/src/f.txt"])

    def test_a_refused_folder_rename_fails(self):
        self.fs_bucket("fs-gone", ["a/b.txt"])
        result = self.vlt("mv", "vlt://fs-gone/none", "vlt://fs-gone/x", "-r", "-f")
        self.assertExit(result, 6)
        self.assertTrue(any(line.startswith("Move failed, vlt://fs-gone/none --> vlt://fs-gone/x/none")
                            for line in result.lines), result.stdout)

    def test_a_folder_needs_r(self):
        self.fs_bucket("fs-needr", ["a/src/f.txt"])
        result = self.vlt("mv", "vlt://fs-needr/a/src", "vlt://fs-needr/y")
        self.assertExit(result, 3)
        self.assertIn("Error: Must pass -r to move folder!", result.lines)
        self.assertEqual(self.keys("fs-needr"), ["a/src/f.txt"])


class ObjectRenameTest(FsMvCase):
    def test_one_object_is_renamed_and_its_missing_folder_made(self):
        self.fs_bucket("fs-one", ["f.txt", "g.txt"], body=b"kept")
        result = self.vlt("mv", "vlt://fs-one/f.txt", "vlt://fs-one/y.txt")
        self.assertExit(result, 0)
        self.assertEqual(self.renames(), [("f.txt", "y.txt")])
        self.front.clear()
        # Without folder objects put beforehand the rename finds no folder:
        # the folder is made and the rename sent again.
        result = self.vlt("mv", "vlt://fs-one/g.txt", "vlt://fs-one/new/deep/g.txt", "-disableDirObject")
        self.assertExit(result, 0)
        calls = [(s.method, s.key) for s in self.front.requests() if s.method in ("POST", "PUT")]
        self.assertEqual(calls, [("POST", "g.txt"), ("PUT", "new/deep/"), ("POST", "g.txt")])
        self.assertEqual(self.keys("fs-one"), ["new/deep/", "new/deep/g.txt", "y.txt"])
        self.assertEqual(self.s3.get_object(Bucket="fs-one", Key="y.txt")["Body"].read(), b"kept")

    def test_another_bucket_gets_a_copy_and_the_source_goes(self):
        self.fs_bucket("fs-from", ["f.txt"])
        self.bucket("fs-to", [])
        result = self.vlt("mv", "vlt://fs-from/f.txt", "vlt://fs-to/f.txt")
        self.assertExit(result, 0)
        self.assertEqual(self.renames(), [])
        self.assertEqual(self.keys("fs-from"), [])
        self.assertEqual(self.keys("fs-to"), ["f.txt"])


class ObjectByObjectTest(FsMvCase):
    TREE = ["a/src/", "a/src/f.txt", "a/src/s/", "a/src/s/g.txt", "a/src/keep.log"]

    def test_filters_rename_each_object_and_clean_the_emptied_folders(self):
        self.fs_bucket("fs-each", self.TREE)
        result = self.vlt("mv", "vlt://fs-each/a/src/", "vlt://fs-each/x/", "-r", "-f", "-j=1", "-include=*.txt")
        self.assertExit(result, 0)
        self.assertEqual(sorted(self.renames()), [("a/src/f.txt", "x/src/f.txt"), ("a/src/s/g.txt", "x/src/s/g.txt")])
        # The folder objects were copied; a/src/s/ was emptied and removed,
        # a/src/ still holds keep.log and stays.
        self.assertEqual(self.keys("fs-each"), ["a/src/", "a/src/keep.log", "x/", "x/src/", "x/src/f.txt", "x/src/s/",
                                                "x/src/s/g.txt"])
        deletes = [s.key for s in self.front.requests("DELETE")]
        self.assertEqual(deletes, ["a/src/s/", "a/src/"])

    def test_a_move_to_another_bucket_removes_every_emptied_folder(self):
        self.fs_bucket("fs-tree", self.TREE)
        self.bucket("fs-tree2", [])
        result = self.vlt("mv", "vlt://fs-tree/a/src/", "vlt://fs-tree2/y", "-r", "-f", "-flat")
        self.assertExit(result, 0)
        self.assertEqual(self.renames(), [])
        self.assertEqual(self.keys("fs-tree"), [])
        self.assertEqual(self.keys("fs-tree2"), ["y/f.txt", "y/keep.log", "y/s/", "y/s/g.txt"])
        self.assertIn("Succeed count:      4         Failed count:       0         ", self.shown(result))

    def test_fs_lists_folder_by_folder(self):
        self.fs_bucket("fs-list", ["p/a.txt", "p/q/b.txt", "p/q/r/c.txt"])
        self.bucket("fs-list2", [])
        result = self.vlt("mv", "vlt://fs-list/p/", "vlt://fs-list2/t", "-r", "-f", "-flat", "-fs")
        self.assertExit(result, 0)
        self.assertEqual(self.keys("fs-list2"), ["t/a.txt", "t/q/b.txt", "t/q/r/c.txt"])
        moves = [(s.query.get("prefix"), s.query.get("delimiter")) for s in self.front.requests("GET", "fs-list")
                 if "location" not in s.query]
        # The move's listing, then the clean-up's: each folder by itself.
        self.assertEqual(moves[:3], [("p/", "/"), ("p/q/", "/"), ("p/q/r/", "/")])

    def test_a_failed_clean_up_listing_leaves_the_run_uncompleted(self):
        self.fs_bucket("fs-nolist", self.TREE)
        self.bucket("fs-nolist2", [])
        self.front.no_folder_listings.add("fs-nolist")
        result = self.vlt("mv", "vlt://fs-nolist/a/src/", "vlt://fs-nolist2/y", "-r", "-f", "-flat")
        self.assertExit(result, 8)
        self.assertIn("List source dir from bucket [fs-nolist] to clean failed, status [403], error code [AccessDenied], "
                      "error message [No listing by folder], request id [front]", result.lines)
        self.assertNotIn("Succeed count", result.stdout)
        # Every object moved; the folder objects stay.
        self.assertEqual(self.keys("fs-nolist"), ["a/src/", "a/src/s/"])
        self.assertEqual(self.keys("fs-nolist2"), ["y/f.txt", "y/keep.log", "y/s/", "y/s/g.txt"])

    def test_a_failed_move_listing_is_reported_before_the_task_id(self):
        self.bucket("mv-nolist", ["a/src/f.txt", "a/src/s/g.txt"])
        self.bucket("mv-nolist2", [])

        def sub_folder_refused(sent, headers):
            if sent.method == "GET" and sent.bucket == "mv-nolist" and sent.query.get("prefix") == "a/src/s/":
                return (403, "AccessDenied", "No listing here")
            return None
        self.front.faults.append(sub_folder_refused)
        # -fs lists folder by folder: the first folder moves, its sub-folder's listing is refused.
        result = self.vlt("mv", "vlt://mv-nolist/a/src/", "vlt://mv-nolist2/y", "-r", "-f", "-flat", "-fs")
        self.assertExit(result, 8)
        failed = ("List objects from bucket [mv-nolist] to move failed, status [403], error code [AccessDenied], "
                  "error message [No listing here], request id [front]")
        self.assertIn(failed, result.lines)
        # The banner names the task too; the closing task id comes after the failure.
        task = [i for i, line in enumerate(result.lines) if line.startswith("Task id: ")]
        self.assertLess(result.lines.index(failed), task[-1], result.stdout)
        self.assertEqual(self.keys("mv-nolist2"), ["y/f.txt"])
        self.assertEqual(self.keys("mv-nolist"), ["a/src/s/g.txt"])

    def test_an_aborted_move_deletes_nothing(self):
        self.fs_bucket("fs-abort", self.TREE)
        self.bucket("fs-abort2", [])
        self.front.no_copies.add("fs-abort2")
        path = self.sandbox.home_path(".vltutilconfig")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(re.sub(r"^fastFailThreshold=.*$", "fastFailThreshold=0", text, flags=re.M))
        result = self.vlt("mv", "vlt://fs-abort/a/src/", "vlt://fs-abort2/y", "-r", "-f", "-j=1")
        self.assertExit(result, 8)
        # The first refusal aborts the run: no source is deleted and the
        # folder clean-up does not run.
        self.assertEqual(self.front.requests("DELETE"), [])
        self.assertEqual([s for s in self.front.requests("GET", "fs-abort") if "delimiter" in s.query], [])
        self.assertEqual(self.keys("fs-abort"), sorted(self.TREE))
        self.assertEqual(self.keys("fs-abort2"), [])

    def test_dry_run_removes_no_folder(self):
        self.fs_bucket("fs-fdry", self.TREE)
        self.bucket("fs-fdry2", [])
        result = self.vlt("mv", "vlt://fs-fdry/a/src/", "vlt://fs-fdry2/y", "-r", "-f", "-dryRun")
        self.assertExit(result, 0)
        self.assertEqual(self.front.requests("DELETE"), [])
        self.assertEqual(self.keys("fs-fdry"), sorted(self.TREE))
        self.assertEqual(self.keys("fs-fdry2"), [])


class LocationTest(FsMvCase):
    def test_buckets_in_two_regions_are_refused(self):
        self.bucket("loc-a", ["k.txt"])
        self.bucket("loc-b", [])
        self.front.locations.update({"loc-a": "region-1", "loc-b": "region-2"})
        for args in (("-r", "-f"), ("-fr",)):
            with self.subTest(args=args):
                source = "vlt://loc-a/k.txt" if "-fr" in args else "vlt://loc-a/"
                result = self.vlt("mv", source, "vlt://loc-b/d/", *args)
                self.assertExit(result, 3)
                self.assertIn("Check the locations of two buckets failed, the location of source bucket [loc-a] is "
                              "[region-1], the location of dest bucket [loc-b] is [region-2]", result.lines)
        self.assertEqual(self.keys("loc-a"), ["k.txt"])
        self.assertEqual(self.keys("loc-b"), [])


class ProgressTest(FsMvCase):
    def test_a_folder_move_on_a_terminal_draws_its_bar_to_the_end(self):
        self.fs_bucket("fs-bar", ["p/a.txt", "p/b.txt", "p/c.txt"])
        self.bucket("fs-bar2", [])
        term = self.terminal("vlt", "mv", "vlt://fs-bar/p/", "vlt://fs-bar2/q", "-r", "-f", "-flat", timeout=60)
        # The bar counts objects: all three moved fill it.
        term.expect(r"100\.00% tps:\d+\.\d+ 3/3")
        self.assertEqual(term.wait_exit(timeout=60), 0)
        self.assertEqual(self.keys("fs-bar2"), ["q/a.txt", "q/b.txt", "q/c.txt"])
