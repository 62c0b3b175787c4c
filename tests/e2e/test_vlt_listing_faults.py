"""Listings that fail or never end, through the loopback front of moto: a
refused page is printed and ends the run with exit 8, and a listing whose
markers come round again (a, b, a, ...) ends with an error in every
command that pages through one."""
import os
import re

from vlt_moto_case import VltFrontCase

# Sub-resources of a bucket GET that are not one of the listings below.
OTHER_GETS = ("location", "acl", "policy", "versioning", "tagging", "lifecycle", "cors", "website", "logging",
              "storageinfo", "storagePolicy", "storageClass", "quota", "notification", "encryption", "metadata",
              "requestPayment", "replication", "fs", "inventory", "mirrorBackToSource", "customdomain")


def listing_of(sent):
    """Which listing a request asks for: "objects", "versions", "uploads", or None."""
    if sent.method != "GET" or not sent.bucket or sent.key:
        return None
    if "versions" in sent.query:
        return "versions"
    if "uploads" in sent.query:
        return "uploads"
    if any(name in sent.query for name in OTHER_GETS):
        return None
    return "objects"


# The marker a listing sends and the one its answer names next: "" -> a ->
# b -> a -> b ...
CYCLE = {"": "a", "a": "b", "b": "a"}
MARKERS = {"objects": ("marker", b"NextMarker"), "versions": ("key-marker", b"NextKeyMarker"),
           "uploads": ("key-marker", b"NextKeyMarker")}


def cycling_markers(sent, status, headers, body):
    kind = listing_of(sent)
    if kind is None or status != 200:
        return None
    param, tag = MARKERS[kind]
    following = CYCLE.get(sent.query.get(param, ""), "a").encode()
    body = re.sub(rb"<IsTruncated>\w+</IsTruncated>", b"<IsTruncated>true</IsTruncated>", body)
    body = re.sub(rb"<" + tag + rb">[^<]*</" + tag + rb">|<" + tag + rb"/>", b"", body)
    body = body.replace(b"</IsTruncated>", b"</IsTruncated><" + tag + b">" + following + b"</" + tag + b">", 1)
    return status, headers, body


class ListingFaultCase(VltFrontCase):
    def setUp(self):
        super().setUp()
        # A refused page is refused once: no retries to wait for.
        self.set_vlt_config(maxRetryCount="0", showProgressBar="false")

    def listings(self, bucket):
        return [s for s in self.front.requests(bucket=bucket) if listing_of(s)]

    def files_under(self, folder):
        return sorted(os.path.relpath(os.path.join(d, n), folder) for d, _, names in os.walk(folder) for n in names)


class RefusedListingTest(ListingFaultCase):
    def test_a_refused_first_page_is_printed_and_ends_with_exit_8(self):
        self.bucket("lf-src", ["p/a.txt", "p/b.txt"])
        self.bucket("lf-dst", [])
        cases = (
            ("download", 403, "AccessDenied"),
            ("download", 503, "ServiceUnavailable"),
            ("copy", 403, "AccessDenied"),
            ("copy", 503, "ServiceUnavailable"),
        )
        for mode, status, code in cases:
            with self.subTest(mode=mode, status=status):
                self.front.faults[:] = [lambda s, h, status=status, code=code:
                                        (status, code, "Refused by the front")
                                        if s.bucket == "lf-src" and listing_of(s) == "objects" else None]
                out = self.sandbox.work_path(f"out-{mode}-{status}")
                target = out if mode == "download" else f"vlt://lf-dst/{status}/"
                result = self.vlt("cp", "vlt://lf-src/p/", target, "-r", "-f")
                self.assertExit(result, 8)
                verb = "download" if mode == "download" else "copy"
                failed = [l for l in result.lines if l.startswith(f"List objects from bucket [lf-src] to {verb} failed")]
                self.assertEqual(len(failed), 1, result.lines)
                self.assertIn(f"status [{status}], error code [{code}]", failed[0])
        # Only the parent folder objects made before the listing.
        self.assertEqual(sorted(o["Key"] for o in self.objects("lf-dst")), ["403/", "503/"])

    def test_a_refused_second_page_leaves_the_run_incomplete(self):
        self.bucket("lf-two", ["p/a", "p/b", "p/c"])
        self.bucket("lf-two-dst", [])

        def first_page_ends_at_b(sent, status, headers, body):
            # The first page holds p/a and p/b and names p/b as its end.
            if sent.bucket != "lf-two" or listing_of(sent) != "objects" or sent.query.get("marker"):
                return None
            body = re.sub(rb"<Contents><Key>p/c</Key>.*?</Contents>", b"", body, flags=re.S)
            body = re.sub(rb"<IsTruncated>\w+</IsTruncated>",
                          b"<IsTruncated>true</IsTruncated><NextMarker>p/b</NextMarker>", body)
            return status, headers, body

        self.front.rewrites.append(first_page_ends_at_b)
        self.front.faults.append(lambda s, h: (503, "ServiceUnavailable", "Refused by the front")
                                 if s.bucket == "lf-two" and listing_of(s) == "objects" and s.query.get("marker")
                                 else None)
        out = self.sandbox.work_path("out")
        for target, verb in ((out, "download"), ("vlt://lf-two-dst/q/", "copy")):
            with self.subTest(verb=verb):
                result = self.vlt("cp", "vlt://lf-two/p/", target, "-r", "-f")
                self.assertExit(result, 8)
                self.assertIn("Succeed count:      2         Failed count:       0         ", result.lines)
                failed = [l for l in result.lines if l.startswith(f"List objects from bucket [lf-two] to {verb} failed")]
                self.assertEqual(len(failed), 1, result.lines)
                self.assertIn("status [503], error code [ServiceUnavailable]", failed[0])
        # What the first page named went across; nothing is claimed for the rest.
        self.assertEqual(self.files_under(out), ["p/a", "p/b"])
        self.assertEqual(sorted(o["Key"] for o in self.objects("lf-two-dst")), ["q/", "q/p/a", "q/p/b"])


class CyclingMarkersTest(ListingFaultCase):
    def test_every_listing_ends_when_a_marker_comes_round_again(self):
        self.bucket("lf-cyc", ["a", "b", "c"])
        self.s3.create_bucket(Bucket="lf-cyc-up")
        self.addCleanup(self.drop_uploads, "lf-cyc-up")
        for key in ("a", "b", "c"):
            self.s3.create_multipart_upload(Bucket="lf-cyc-up", Key=key)
        self.bucket("lf-cyc-dst", [])
        local = self.sandbox.work_path("local")
        os.makedirs(local)
        with open(os.path.join(local, "a"), "w") as f:
            f.write("kept")
        objects = "the listing of bucket [lf-cyc] did not move on after marker [b]"
        by_key = "the listing of bucket [{}] did not move on after key marker [b]"
        cases = (
            (("cp", "vlt://lf-cyc/", self.sandbox.work_path("d1"), "-r", "-f"), 8, objects),
            (("cp", "vlt://lf-cyc/", self.sandbox.work_path("d2"), "-r", "-f", "-u"), 8, objects),
            (("cp", "vlt://lf-cyc/", "vlt://lf-cyc-dst/c1/", "-r", "-f"), 8, objects),
            (("sync", "vlt://lf-cyc/", self.sandbox.work_path("d3")), 8, objects),
            (("sync", local, "vlt://lf-cyc/", "-delete", "-f"), None, objects),
            (("ls", "vlt://lf-cyc", "-limit=-1"), None, objects),
            (("ls", "vlt://lf-cyc", "-v", "-limit=-1"), None, by_key.format("lf-cyc")),
            (("ls", "vlt://lf-cyc-up", "-m", "-limit=-1"), None, by_key.format("lf-cyc-up")),
            (("chattri", "vlt://lf-cyc/", "-r", "-f", "-acl=private"), None, objects),
            (("check", "vlt://lf-cyc/", "vlt://lf-cyc-dst/", "-r", "-f", "-vlength"), None, objects),
            (("sign", "vlt://lf-cyc/", "-r"), None, objects),
            (("abort", "vlt://lf-cyc-up", "-r", "-f"), None, by_key.format("lf-cyc-up")),
            # Last: these two delete what they list.
            (("rm", "vlt://lf-cyc/", "-r", "-f"), None, objects),
            (("rm", "vlt://lf-cyc/", "-r", "-f", "-v"), None, by_key.format("lf-cyc")),
        )
        self.front.rewrites.append(cycling_markers)
        for args, code, text in cases:
            with self.subTest(args=args[:2] + args[3:]):
                self.front.clear()
                result = self.vlt(*args, timeout=120)
                if code is None:
                    self.assertNotEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertExit(result, code)
                self.assertIn(text, result.stdout + result.stderr)
                bucket = "lf-cyc-up" if args[1].startswith("vlt://lf-cyc-up") else "lf-cyc"
                # "", a, b, then the answer naming a again ends it.
                self.assertLessEqual(len(self.listings(bucket)), 3, self.listings(bucket))
                if args[0] == "sync" and "-delete" in args:
                    self.assertEqual(sorted(o["Key"] for o in self.objects("lf-cyc")), ["a", "b", "c"])

    def drop_uploads(self, name):
        for u in self.s3.list_multipart_uploads(Bucket=name).get("Uploads", []):
            self.s3.abort_multipart_upload(Bucket=name, Key=u["Key"], UploadId=u["UploadId"])
        self.s3.delete_bucket(Bucket=name)


if __name__ == "__main__":
    import unittest
    unittest.main()
