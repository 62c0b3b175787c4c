"""What the storage tool prints of listings whose replies are out of the
ordinary: dates far from today (years 0001 and 9999, past the reach of
nanoseconds since 1970) and names holding control characters. moto's S3
server sits behind a loopback front that rewrites its answers."""
import os
import re

from vlt_moto_case import VltFrontCase

FAR_FUTURE = "9999-12-31T00:00:00Z"
FAR_PAST = "0001-01-01T00:00:00Z"


def dated(element, bucket, dates):
    """A rewrite giving the listed entries of `bucket`, in listing order,
    the times of `dates` in `element`."""
    pattern = re.compile(rf"<{element}>[^<]*</{element}>".encode())

    def rewrite(sent, status, headers, body):
        if sent.method != "GET" or sent.bucket != bucket or sent.key or status != 200:
            return None
        times = iter(dates)
        return status, headers, pattern.sub(lambda m: f"<{element}>{next(times)}</{element}>".encode(), body)
    return rewrite


def row_of(lines, url):
    """The table row of `url`: its own line, or the line after it when the
    URL stands alone."""
    for i, line in enumerate(lines):
        if line.startswith(url):
            return line if line.strip() != url else lines[i + 1]
    raise AssertionError(f"{url} not listed:\n" + "\n".join(lines))


class FarDatesTest(VltFrontCase):
    def test_listings_and_stat_show_years_0001_and_9999_as_sent(self):
        self.bucket("far-dates", ["a-new", "b-old"])
        self.s3.create_multipart_upload(Bucket="far-dates", Key="c-up")
        self.addCleanup(self.abort_uploads, "far-dates")
        self.front.rewrites.append(dated("LastModified", "far-dates", [FAR_FUTURE, FAR_PAST]))
        self.front.rewrites.append(dated("Initiated", "far-dates", [FAR_FUTURE]))
        for options in ((), ("-v",), ("-format=default",), ("-v", "-format=default")):
            with self.subTest(options=options):
                result = self.vlt("ls", "vlt://far-dates", *options)
                self.assertExit(result, 0)
                lines = self.shown(result).splitlines()
                if "-format=default" in options:
                    self.assertEqual([l for l in lines if l.startswith((FAR_FUTURE, FAR_PAST))],
                                     [l for l in lines if "vlt://far-dates/" in l], lines)
                    [new] = [l for l in lines if "vlt://far-dates/a-new" in l]
                    [old] = [l for l in lines if "vlt://far-dates/b-old" in l]
                    self.assertTrue(new.startswith(FAR_FUTURE) and old.startswith(FAR_PAST), lines)
                else:
                    self.assertIn(FAR_FUTURE, row_of(lines, "vlt://far-dates/a-new"))
                    self.assertIn(FAR_PAST, row_of(lines, "vlt://far-dates/b-old"))
        result = self.vlt("ls", "vlt://far-dates", "-m")
        self.assertExit(result, 0)
        self.assertIn(FAR_FUTURE, row_of(self.shown(result).splitlines(), "vlt://far-dates/c-up"))

        def far_header(sent, status, headers, body):
            if sent.method != "HEAD" or sent.key != "a-new":
                return None
            kept = [(k, v) for k, v in headers if k.lower() != "last-modified"]
            return status, kept + [("Last-Modified", "Fri, 31 Dec 9999 00:00:00 GMT")], body
        self.front.rewrites.append(far_header)
        result = self.vlt("stat", "vlt://far-dates/a-new")
        self.assertExit(result, 0)
        lines = result.lines
        self.assertEqual(lines[lines.index("LastModified:") + 1], "  " + FAR_FUTURE)

    def test_time_range_filters_compare_far_dates_rightly(self):
        self.bucket("far-range", ["a-new", "b-old"])
        self.front.rewrites.append(dated("LastModified", "far-range", [FAR_FUTURE, FAR_PAST]))
        cases = [
            ("20000101000000-*", ["a-new"]),
            ("00010101000000-19000101000000", ["b-old"]),
            ("00010101000000-99991231000000", ["a-new", "b-old"]),
        ]
        for n, (time_range, want) in enumerate(cases):
            with self.subTest(time_range=time_range):
                out = self.sandbox.work_path(f"out{n}")
                result = self.vlt("cp", "vlt://far-range/", out, "-r", "-f", f"-timeRange={time_range}")
                self.assertExit(result, 0)
                got = sorted(os.listdir(out)) if os.path.isdir(out) else []
                self.assertEqual(got, want, result.stdout)

    def abort_uploads(self, bucket):
        for u in self.s3.list_multipart_uploads(Bucket=bucket).get("Uploads", []):
            self.s3.abort_multipart_upload(Bucket=bucket, Key=u["Key"], UploadId=u["UploadId"])


class ControlCharacterNamesTest(VltFrontCase):
    KEYS = ["red\x1b[31mkey", "csi\u009b2Jkey", "tab\tkey"]
    SHOWN = ["red\\x1b[31mkey", "csi\\u009b2Jkey", "tab\\x09key"]

    def test_a_terminal_shows_control_characters_escaped_a_pipe_gets_them_raw(self):
        self.bucket("ctl-names", self.KEYS)
        for options in (("-s",), (), ("-d",), ("-v",), ("-format=default",)):
            with self.subTest(options=options):
                term = self.terminal("vlt", "ls", "vlt://ctl-names", *options, timeout=60)
                self.assertEqual(term.wait_exit(timeout=60), 0, term.output[-2000:])
                for raw, shown in zip(self.KEYS, self.SHOWN):
                    self.assertIn(f"vlt://ctl-names/{shown}", term.output)
                    self.assertNotIn(raw, term.output)

                result = self.vlt("ls", "vlt://ctl-names", *options)
                self.assertExit(result, 0)
                for raw in self.KEYS:
                    self.assertIn(f"vlt://ctl-names/{raw}".encode(), result.stdout_bytes)
                self.assertNotIn(b"\\x1b", result.stdout_bytes)

        term = self.terminal("vlt", "stat", "vlt://ctl-names/" + self.KEYS[0], timeout=60)
        self.assertEqual(term.wait_exit(timeout=60), 0, term.output[-2000:])
        self.assertIn("vlt://ctl-names/" + self.SHOWN[0], term.output)
        self.assertNotIn("\x1b[31m", term.output)

    def test_an_upload_listing_on_a_terminal_escapes_names_and_ids(self):
        self.bucket("ctl-uploads", [])
        upload = self.s3.create_multipart_upload(Bucket="ctl-uploads", Key="plain")["UploadId"]
        self.addCleanup(self.s3.abort_multipart_upload, Bucket="ctl-uploads", Key="plain", UploadId=upload)

        def hostile_id(sent, status, headers, body):
            if sent.method == "GET" and sent.bucket == "ctl-uploads" and "uploads" in sent.query:
                body = body.replace(b"<Key>plain</Key>", f"<Key>{self.KEYS[0]}</Key>".encode())
                return status, headers, body.replace(upload.encode(), b"id\x1b]0;title\x07")
            return None
        self.front.rewrites.append(hostile_id)
        term = self.terminal("vlt", "ls", "vlt://ctl-uploads", "-m", "-s", timeout=60)
        self.assertEqual(term.wait_exit(timeout=60), 0, term.output[-2000:])
        self.assertIn("vlt://ctl-uploads/red\\x1b[31mkey id\\x1b]0;title\\x07", term.output)
        self.assertNotIn("\x1b[31m", term.output)
        self.assertNotIn("\x1b]0;", term.output)
