"""`orvex vlt clear` over a checkpoint folder laid out by hand: uploads the
records name are aborted on moto, a download's temporary file goes with its
record, and nothing else in the folder is touched."""
import os
import re
import unittest

from harness import Response
from vlt_batch_case import BatchCase

ERROR_403 = (b"<?xml version='1.0' encoding='UTF-8'?><Error><Code>AccessDenied</Code>"
             b"<Message>denied</Message><RequestId>r1</RequestId></Error>")


class ClearTest(BatchCase):
    def folder(self, kind):
        path = os.path.join(self.sandbox.work, "cp", kind)
        os.makedirs(path, exist_ok=True)
        return path

    def write(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def upload_record(self, path, bucket, key, upload_id):
        return self.write(path, f"<UploadFileCheckpoint><Bucket>{bucket}</Bucket><Key>{key}</Key>"
                                f"<UploadId>{upload_id}</UploadId></UploadFileCheckpoint>")

    def test_upload_records_abort_their_uploads(self):
        b = self.bucket("clear-upload")
        live = self.s3.create_multipart_upload(Bucket=b, Key="k")["UploadId"]
        up = self.folder("upload")
        records = [
            self.upload_record(os.path.join(up, "a.txt"), b, "k", live),
            self.upload_record(os.path.join(up, "nested", "b.txt"), b, "k", "no-such-upload"),  # 404: gone already
            self.write(os.path.join(up, "empty.txt"), ""),
            self.write(os.path.join(up, "junk.txt"), "not xml"),
            self.write(os.path.join(up, "other.txt"), "<DownloadFileCheckpoint/>"),
        ]
        # A record the engines are replacing right now is not touched.
        being_written = self.write(os.path.join(up, ".a.txt.tmp-Xy12Ab"), "<UploadFileCheckpoint/>")
        result = self.vlt("clear", os.path.join(self.sandbox.work, "cp"), "-u")
        self.assertExit(result, 0)
        self.assertTrue(any(re.match(r"Succeed files is: +5 +Failed files is: +0", line) for line in result.lines),
                        result.stdout)
        self.assertEqual(self.s3.list_multipart_uploads(Bucket=b).get("Uploads", []), [])
        for path in records:
            self.assertFalse(os.path.exists(path), path)
        self.assertTrue(os.path.exists(being_written))
        self.assertTrue(os.path.isdir(os.path.join(up, "nested")))

    def test_download_record_deletes_only_a_download_temporary(self):
        down = self.folder("download")
        temp = self.write(os.path.join(self.sandbox.work, "x.vlt.temp"), "part")
        precious = self.write(os.path.join(self.sandbox.work, "precious.txt"), "keep me")
        for name, target in (("t.txt", temp), ("p.txt", precious)):
            self.write(os.path.join(down, name), "<DownloadFileCheckpoint><TempFileInfo><TempFileUrl>"
                                                 f"{target}</TempFileUrl></TempFileInfo></DownloadFileCheckpoint>")
        # -d wins over -c.
        result = self.vlt("clear", os.path.join(self.sandbox.work, "cp"), "-c", "-d")
        self.assertExit(result, 0)
        self.assertEqual(os.listdir(down), [])
        self.assertFalse(os.path.exists(temp))
        self.assertTrue(os.path.exists(precious))

    def test_a_refused_abort_keeps_the_record(self):
        self.standin.route("DELETE", re.compile(r"/.*"), Response(403, {"Content-Type": "application/xml"}, ERROR_403))
        self.assertExit(self.vlt("config", "-i=a", "-k=b", f"-e=http://127.0.0.1:{self.standin.port}"), 0)
        self.set_vlt_config(signature="v4", showProgressBar="false", proxyFromEnv="false")
        record = self.upload_record(os.path.join(self.folder("upload"), "r.txt"), "bkt", "k", "u1")
        result = self.vlt("clear", os.path.join(self.sandbox.work, "cp"), "-u")
        self.assertExit(result, 8)
        self.assertIn(f"The [0] failed path: {record}", result.lines)
        self.assertTrue(os.path.exists(record))
        [sent] = self.standin.requests(method="DELETE")
        self.assertEqual((sent.path, sent.raw_query), ("/bkt/k", "uploadId=u1"))

    def test_bad_arguments_change_nothing(self):
        cp = os.path.join(self.sandbox.work, "cp")
        record = self.upload_record(os.path.join(self.folder("upload"), "r.txt"), "b", "k", "u")
        a_file = self.write(os.path.join(self.sandbox.work, "file"), "x")
        cases = [
            ((cp,), "Error: No mode specified!"),
            ((a_file, "-u"), f"Error: The specified checkpoint folder [{a_file}] is a file"),
            ((cp, "-c"), f"Error: Clear checkpoint files for copying failed, [{cp}/copy] is not a valid folder"),
            ((cp, "-u", "extra"), "Error: Invalid args, please refer to help doc"),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                result = self.vlt("clear", *args)
                self.assertExit(result, 3)
                self.assertIn(line, result.lines)
        self.assertTrue(os.path.exists(record))


if __name__ == "__main__":
    unittest.main()
