"""`orvex vlt sign` against moto (or the gateway, see store_server): the
URLs it prints or records download the objects; bad arguments sign
nothing."""
import os
import unittest
import urllib.error
import urllib.parse
import urllib.request

from store_server import per_server
from vlt_batch_case import BatchCase


def fetch(url):
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(url, timeout=30) as reply:
        return reply.read()


class SignTest(BatchCase):
    def test_single_url_downloads_the_object(self):
        self.set_vlt_config(signature="v4")  # the gateway refuses a V2 URL: see below
        b = self.bucket("sign-one", ["dir/a b.txt"])
        result = self.vlt("sign", f"vlt://{b}/dir/a b.txt", "-e=60")
        self.assertExit(result, 0)
        self.assertEqual(result.lines[0], f"Download url of [vlt://{b}/dir/a b.txt] is:")
        self.assertEqual(fetch(result.lines[1].strip()), b"dir/a b.txt")

    def test_v2_url_names_the_key_access_key_id(self):
        # The service's V2 query names the key AccessKeyId, and so does the
        # tool. The gateway reads only AWSAccessKeyId: to it the request is
        # anonymous, and no bucket of that name is outside a tenant.
        b = self.bucket("sign-v2", ["k.txt"])
        self.set_vlt_config(signature="v2")
        result = self.vlt("sign", f"vlt://{b}/k.txt", "-e=60")
        self.assertExit(result, 0)
        url = result.lines[1].strip()
        query = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(url).query))
        self.assertEqual(sorted(query), ["AccessKeyId", "Expires", "Signature"])
        self.assertEqual(query["AccessKeyId"], self.moto.access_key)
        try:
            answer = fetch(url)
        except urllib.error.HTTPError as e:
            answer = e.code
        self.assertEqual(answer, per_server(moto=b"k.txt", rgw=404))

    def test_batch_records_one_url_per_object_that_passes_the_filters(self):
        keys = ["p/a.txt", "p/b.bin", "p/sub/", "p/sub/c.txt", "q/d.txt"]
        self.set_vlt_config(signature="v4")  # the gateway refuses a V2 URL: see below
        b = self.bucket("sign-many", keys)
        # More than one page, so the listing must go on without a next marker.
        for i in range(1005):
            self.s3.put_object(Bucket=b, Key=f"p/many/{i:04d}.txt", Body=b"m")
        out = os.path.join(self.sandbox.work, "out")
        result = self.vlt("sign", f"vlt://{b}/p/", "-r", "-exclude=*.bin", f"-o={out}", timeout=120)
        self.assertExit(result, 0)
        self.assertIn(f"Generate the download url(s) for the objects in the bucket [{b}] finished", result.lines)
        records = [line for name, lines in self.reports(out).items() if "succeed" in name for line in lines
                   if f"vlt://{b}/" in line]
        signed = {}
        for line in records:
            target, url = line.split(f"vlt://{b}/", 1)[1].split(": ", 1)
            signed[target] = url
        self.assertEqual(len(signed), 1005 + 2)
        self.assertNotIn("p/b.bin", signed)
        self.assertNotIn("p/sub/", signed)
        self.assertEqual(fetch(signed["p/sub/c.txt"]), b"p/sub/c.txt")

    def test_bad_arguments(self):
        b = self.bucket("sign-bad", ["k"])
        cases = [
            (("sign", f"vlt://{b}/k", "-e=59"), "Error: The value of expiration time must greater than 60"),
            (("sign", f"vlt://{b}"), "Error: No key specified to generate the download url"),
            (("sign", f"vlt://{b}/k", "-encoding-type=URL"), "Error: Invalid encoding-type [URL], possible values are: [url]"),
            (("sign", f"vlt://{b}/", "-r", "-timeRange=bad"), None),
        ]
        for args, line in cases:
            with self.subTest(args=args):
                result = self.vlt(*args)
                self.assertExit(result, 3)
                if line:
                    self.assertIn(line, result.lines)


    def test_help_names_the_endpoint_option_of_sign(self):
        # On sign, -e is the lifetime of the URLs; the endpoint is -endpoint.
        page = self.vlt("help", "sign")
        self.assertExit(page, 0)
        syntax = [line for line in page.lines if line.startswith("  vltutil sign")]
        self.assertEqual(len(syntax), 2)
        for line in syntax:
            self.assertIn(" [-t=xxx] [-endpoint=xxx]", line)
            self.assertNotIn("[-e=xxx]", line)
        self.assertIn("  -endpoint=xxx", page.lines)
        self.assertNotIn("  -e=xxx", page.lines)
        # Other commands keep -e.
        self.assertIn("  -e=xxx", self.vlt("help", "rm").lines)

if __name__ == "__main__":
    unittest.main()
