"""`orvex vlt ls` against moto's S3 server: bucket tables, object listings
with folders, pages, limits, totals and the file-system walk, checked
against what boto3 lists."""
import os
import unittest

from vlt_moto_case import VltMotoCase, when

OBJECT_ROW = "{:<50}{:<30}{:<10}{:<20}{:<20}"


class LsTest(VltMotoCase):
    def test_bucket_table_brief_form_and_limits(self):
        self.bucket("lsb-one", [])
        self.bucket("lsb-a-name-long-enough-x", [])
        created = {b["Name"]: when(b["CreationDate"]) for b in self.s3.list_buckets()["Buckets"]}
        names = [b["Name"] for b in self.s3.list_buckets()["Buckets"]]
        table = ["{:<25}{:<25}{:<15}{:<15}".format("Bucket", "CreationDate", "Location", "BucketType")]
        for name in names:
            url = "vlt://" + name
            if len(url) >= 25:
                table += [url, "{:<25}{:<25}{:<15}{:<15}".format("", created[name], "", "OBJECT"), ""]
            else:
                table += ["{:<25}{:<25}{:<15}{:<15}".format(url, created[name], "", "OBJECT"), ""]
        cases = [
            ((), table + [f"Bucket number: {len(names)}"]),
            (("-s",), ["vlt://" + n for n in names] + [f"Bucket number: {len(names)}"]),
            (("-s", "-limit=1"), ["vlt://" + names[0], "Bucket number: 1"]),
            (("-s", "-sc"), ["vlt://" + n for n in names] + [f"Bucket number: {len(names)}"]),
            (("-limit=0",), ["Bucket Number: 0"]),
            # -bf is not checked without a URL.
            (("-s", "-bf=bad"), ["vlt://" + n for n in names] + [f"Bucket number: {len(names)}"]),
        ]
        for args, want in cases:
            with self.subTest(args=args):
                result = self.vlt("ls", *args)
                self.assertExit(result, 0)
                self.assertEqual(self.shown(result).splitlines(), want)

    def test_storage_class_table(self):
        self.bucket("lsb-sc", [])
        created = when(next(b for b in self.s3.list_buckets()["Buckets"] if b["Name"] == "lsb-sc")["CreationDate"])
        result = self.vlt("ls", "-sc")
        self.assertExit(result, 0)
        lines = self.shown(result).splitlines()
        i = lines.index("vlt://lsb-sc")
        self.assertEqual(lines[i + 1], "{:<10}{:<15}{:<25}{:<15}{:<15}".format("", "standard", created, "", "OBJECT"))

    def test_objects_folders_and_total(self):
        keys = ["a.txt", "dir/x", "dir/y/z", "e/", "dirt"]
        self.bucket("lso", keys)
        listed = {c["Key"]: c for c in self.objects("lso")}

        def row(key):
            c = listed[key]
            return OBJECT_ROW.format("vlt://lso/" + key, when(c["LastModified"]), "5B", "standard", c["ETag"])

        result = self.vlt("ls", "vlt://lso/dir", "-d")
        self.assertExit(result, 0)
        self.assertEqual(self.shown(result).splitlines(), [
            "Folder list:", "vlt://lso/dir/y/", "", "Object list:",
            OBJECT_ROW.format("key", "LastModified", "Size", "StorageClass", "ETag"), row("dir/x"), "",
            "Folder number: 1", "File number: 1"])

        result = self.vlt("ls", "vlt://lso", "-s")
        self.assertExit(result, 0)
        self.assertEqual(self.shown(result).splitlines(), [
            "Folder list:", "vlt://lso/e/", "", "Object list:",
            "vlt://lso/a.txt", "vlt://lso/dir/x", "vlt://lso/dir/y/z", "vlt://lso/dirt", "",
            "Total size of bucket: 20B", "Folder number: 1", "File number: 4"])

        result = self.vlt("ls", "vlt://lso", "-du")
        self.assertExit(result, 0)
        self.assertIn("[DU] Total bucket size: 25B", self.shown(result).splitlines())

    def test_file_system_walk_lists_every_level(self):
        self.bucket("lsfs", ["top", "a/b/c/deep", "a/side", "z/"])
        result = self.vlt("ls", "vlt://lsfs", "-fs", "-s", "-marker=zzz")
        self.assertExit(result, 0)
        self.assertEqual(self.shown(result).splitlines(), [
            "Folder list:", "vlt://lsfs/a/", "vlt://lsfs/z/", "vlt://lsfs/a/b/", "vlt://lsfs/a/b/c/", "",
            "Object list:", "vlt://lsfs/top", "vlt://lsfs/a/side", "vlt://lsfs/a/b/c/deep", "",
            "Total size of bucket: 15B", "Folder number: 4", "File number: 3"])

    def test_newest_failure_reports(self):
        folder = self.sandbox.work_path("reports")
        os.mkdir(folder)
        names = ["cp_failed_report_1_c1.txt", "sync_failed_report_2_s1.txt", "cp_failed_report_3_c2.txt",
                 "mv_failed_report_4_m1.txt", "sync_failed_report_5_s2.txt", "cp_failed_report_6_c3.txt"]
        for i, name in enumerate(names):
            path = os.path.join(folder, name)
            open(path, "w").close()
            os.utime(path, (1700000000 + i, 1700000000 + i))
        os.mkdir(os.path.join(folder, "cp_failed_report_9_dir.txt"))
        os.utime(os.path.join(folder, "cp_failed_report_9_dir.txt"), (1800000000, 1800000000))
        result = self.vlt("ls", "-failed", f"-o={folder}", "-limit=3")
        self.assertExit(result, 0)
        row = "{:<80}{:<40}{:<40}".format
        stamp = "2023-11-14 22:13:{} +0000 UTC"
        # Directories and other commands' reports do not count against the limit.
        self.assertEqual(result.lines, [row("FileName", "ModTime", "TaskId"),
                                        row(names[2], stamp.format(22), "c2"), "",
                                        row(names[4], stamp.format(24), "s2"), "",
                                        row(names[5], stamp.format(25), "c3"), "",
                                        "Get 3 last modified failed report files.", ""])
        result = self.vlt("ls", "-failed", f"-o={folder}")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[-2], "Get 5 last modified failed report files.")
        # A folder that is a file is said, with the general failure's status.
        not_folder = os.path.join(folder, names[0])
        result = self.vlt("ls", "-failed", f"-o={not_folder}")
        self.assertExit(result, 255)
        self.assertIn(f"Error: output directory [{not_folder}] is a file", result.lines)

    def test_bad_command_lines(self):
        self.bucket("lsbad", [])
        cases = [
            (("-format=x",), 3, "Error: Invalid format [x], possible values are:[default]"),
            (("vlt://lsbad", "-format=x"), 3, "Error: Invalid format [x], possible values are:[default]"),
            (("vlt://lsbad", "-bf=x"), 3, "Error: Invalid bf [x], possible values are:[human-readable|raw]"),
            (("vlt://lsbad", "-encoding-type=x"), 3, "Error: Invalid encoding-type [x], possible values are: [url]"),
            (("vlt://lsbad", "-payer=me"), 3, None),
            (("vlt://Bad_Name",), 3, "Error: bucket [Bad_Name] in cloud_url [vlt://Bad_Name] is not in well format"),
            (("vlt://lsbad", "extra"), 3, None),
            (("vlt://lsmissing",), 4, None),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = self.vlt("ls", *args)
                self.assertExit(result, code)
                if message:
                    self.assertIn(message, result.lines)


class LsVersionsAndUploadsTest(VltMotoCase):
    def test_versions_delete_markers_and_uploads(self):
        self.s3.create_bucket(Bucket="lsver")
        self.s3.put_bucket_versioning(Bucket="lsver", VersioningConfiguration={"Status": "Enabled"})
        self.s3.put_object(Bucket="lsver", Key="a", Body=b"1")
        self.s3.put_object(Bucket="lsver", Key="a", Body=b"22")
        self.s3.delete_object(Bucket="lsver", Key="a")
        self.s3.put_object(Bucket="lsver", Key="dir/", Body=b"")
        upload = self.s3.create_multipart_upload(Bucket="lsver", Key="up/x")["UploadId"]
        listed = self.s3.list_object_versions(Bucket="lsver")
        versions = [v for v in listed["Versions"] if not v["Key"].endswith("/")]
        [marker] = listed["DeleteMarkers"]

        result = self.vlt("ls", "vlt://lsver", "-v")
        self.assertExit(result, 0)
        row = "{:<30}{:<40}{:<30}{:<10}{:<20}{:<20}".format
        want = ["Folder list:", "vlt://lsver/dir/", "", "Versioning Object list:",
                row("Key", "VersionId", "LastModified", "Size", "StorageClass", "ETag")]
        for v in versions:
            want += ["vlt://lsver/a", row("", v["VersionId"], when(v["LastModified"]), f"{v['Size']}B", "standard",
                                          v["ETag"]), ""]
        mrow = "{:<30}{:<40}{:<30}{:<20}".format
        want += ["DeleteMarker list:", mrow("Key", "VersionId", "LastModified", "StorageClass"),
                 "vlt://lsver/a", mrow("", marker["VersionId"], when(marker["LastModified"]), "standard"), "",
                 "Total size of bucket: 3B", "Folder number: 1", "Versioning file number: 2", "DeleteMarker number: 1"]
        self.assertEqual(self.shown(result).splitlines(), want)

        result = self.vlt("ls", "vlt://lsver", "-m", "-s")
        self.assertExit(result, 0)
        self.assertEqual(self.shown(result).splitlines(), [
            "Upload list:", f"vlt://lsver/up/x {upload}", "", "Folder number: 0", "Upload number: 1"])

        result = self.vlt("ls", "vlt://lsver", "-a", "-s")
        self.assertExit(result, 0)
        lines = self.shown(result).splitlines()
        self.assertEqual(lines[-2:], ["Folder number: 0", "Upload number: 1"])
        self.assertIn("File number: 0", lines)


class LsPagesTest(VltMotoCase):
    """A bucket of more than one page."""

    COUNT = 1003

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.s3.create_bucket(Bucket="lspages")
        for i in range(cls.COUNT):
            cls.s3.put_object(Bucket="lspages", Key=f"k{i:05d}", Body=b"ab")

    def test_limit_pages_and_next_marker(self):
        keys = [f"vlt://lspages/k{i:05d}" for i in range(self.COUNT)]
        result = self.vlt("ls", "vlt://lspages", "-s", "-limit=-1", "-bf=raw")
        self.assertExit(result, 0)
        lines = self.shown(result).splitlines()
        self.assertEqual(lines[1:-4], keys)
        self.assertEqual(lines[-3:], [f"Total size of bucket: {2 * self.COUNT}B", "Folder number: 0",
                                      f"File number: {self.COUNT}"])

        result = self.vlt("ls", "vlt://lspages", "-s", "-limit=1001")
        self.assertExit(result, 0)
        lines = self.shown(result).splitlines()
        self.assertEqual(lines[1:1002], keys[:1001])
        self.assertTrue(lines[1003].startswith("Next marker: "), lines[1002:])
        self.assertEqual(lines[-1], "File number: 1001")

        result = self.vlt("ls", "vlt://lspages", "-du", "-limit=5", "-bf=raw")
        self.assertExit(result, 0)
        self.assertIn(f"[DU] Total bucket size: {2 * self.COUNT}B", self.shown(result).splitlines())


    def test_a_second_configuration_is_used_wherever_the_line_names_it(self):
        # The default configuration points at a closed port, the second one
        # at the server: only a listing that reads the second one succeeds.
        self.bucket("ls-cfg", ["k"])
        other = os.path.join(self.sandbox.home, "other.cfg")
        with open(self.sandbox.home_path(".vltutilconfig")) as f, open(other, "w") as out:
            out.write(f.read())
        self.set_vlt_config(endpoint="http://127.0.0.1:1")
        url = "vlt://ls-cfg"
        for args in ((f"--config={other}", url), (f"-config={other}", url), (url, f"--config={other}"),
                     (url, f"-config={other}"), (url, "-config", other)):
            with self.subTest(args=args):
                result = self.vlt("ls", "-s", *args)
                self.assertExit(result, 0)
                self.assertIn("vlt://ls-cfg/k", result.lines)

if __name__ == "__main__":
    unittest.main()
