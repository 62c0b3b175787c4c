"""A storage tool set up against an S3 server on loopback (moto, or in the
gateway's run the Ceph object gateway: see store_server): a fresh HOME
whose tool configuration points at the server, boto3 as the oracle."""
import dataclasses
import re

from fs_bucket_front import FsFront
from harness import OrvexTestCase
from store_server import SIGNATURE, only_on_moto, store_server
from test_vltclient_storage import Moto

# The id the gateway gives each request, as the tool prints it; moto gives none.
GATEWAY_REQUEST_ID = re.compile(rb"(request id |requestId is )\[tx[0-9a-f]+-[0-9a-f]+-[0-9a-f]+-default\]")

# The hint line of a listing, redrawn in place and closed by two line ends.
# A listing that ends before the hint's first draw leaves only the two line
# ends, where the listing starts.
HINT = re.compile(r"\r[^\n]*\n\n|^\n\n")


class VltMotoCase(OrvexTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Named for moto, which it is but in the gateway's run.
        cls.moto = store_server()
        cls.s3 = cls.moto.client()

    @classmethod
    def tearDownClass(cls):
        cls.moto.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.assertExit(self.orvex("version", stdin="y\n"), 0)
        self.assertExit(self.vlt("config", f"-e={self.moto.url}", f"-i={self.moto.access_key}",
                                        f"-k={self.moto.secret_key}"), 0)
        # No proxy between the tool and the loopback server; no start line.
        # V4, not the tool's default V2: moto misroutes some V2 requests (see
        # harness/moto_v2_server.py); a test of V2 itself sets it again. The
        # gateway's second run signs V2.
        self.set_vlt_config(proxyFromEnv="false", showStartTime="false", signature=SIGNATURE)

    def vlt(self, *args, **kwargs):
        """The tool's run; in the gateway's run with its request ids shown
        blank, as moto's, so that a line is checked alike on both."""
        result = self.orvex("vlt", *args, **kwargs)
        if self.moto.name == "rgw":
            result = dataclasses.replace(result, stdout_bytes=GATEWAY_REQUEST_ID.sub(rb"\1[]", result.stdout_bytes))
        return result

    def shown(self, result):
        """The output without the listing hint, drawn or not."""
        return HINT.sub("", result.stdout)

    def bucket(self, name, keys, body=b"hello"):
        """A bucket holding `keys` (each `body`)."""
        self.s3.create_bucket(Bucket=name)
        for key in keys:
            self.s3.put_object(Bucket=name, Key=key, Body=body)
        self.addCleanup(self.drop, name)

    def put_in_parts(self, bucket, key, body):
        """`key` made by a multipart upload of one part: its entity tag
        ends in "-1" and is no MD5 of the content."""
        started = self.s3.create_multipart_upload(Bucket=bucket, Key=key)
        part = self.s3.upload_part(Bucket=bucket, Key=key, UploadId=started["UploadId"], PartNumber=1, Body=body)
        self.s3.complete_multipart_upload(Bucket=bucket, Key=key, UploadId=started["UploadId"],
                                          MultipartUpload={"Parts": [{"PartNumber": 1, "ETag": part["ETag"]}]})

    def drop(self, name):
        for page in self.s3.get_paginator("list_objects").paginate(Bucket=name):
            for c in page.get("Contents", []):
                self.s3.delete_object(Bucket=name, Key=c["Key"])
        self.s3.delete_bucket(Bucket=name)

    def tool_log(self):
        """The tool's own log of this sandbox."""
        with open(self.sandbox.home_path(".vltutil_log/vltutil.log")) as f:
            return f.read()

    def objects(self, name):
        """The objects of a bucket as boto3 lists them."""
        out = []
        for page in self.s3.get_paginator("list_objects").paginate(Bucket=name):
            out.extend(page.get("Contents", []))
        return out


class VltFrontCase(VltMotoCase):
    """The tool pointed at a loopback front of the server (`cls.front`, an
    fs_bucket_front.FsFront); what a test sets on the front is undone after it."""

    @classmethod
    def setUpClass(cls):
        only_on_moto("a front of moto plays the answers")
        super().setUpClass()
        cls.front = FsFront(cls.moto.url, cls.s3)

    @classmethod
    def tearDownClass(cls):
        cls.front.stop()
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.set_vlt_config(endpoint=self.front.url)
        self.front.clear()
        for hooks in (self.front.fs_buckets, self.front.locations, self.front.no_folder_listings,
                      self.front.no_copies, self.front.faults, self.front.rewrites, self.front.cuts):
            self.addCleanup(hooks.clear)


class VltTwoRegionCase(VltMotoCase):
    """A second server on loopback that stands for another region, which
    the cross-region client (-crr) reaches."""

    @classmethod
    def setUpClass(cls):
        only_on_moto("a second server stands for another region")
        super().setUpClass()
        cls.far = Moto()
        cls.far_s3 = cls.far.client()

    @classmethod
    def tearDownClass(cls):
        cls.far.stop()
        super().tearDownClass()

    def use_far_region(self):
        self.assertExit(self.vlt("config", "-crr", f"-e={self.far.url}", "-i=a", "-k=b"), 0)


def when(t):
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")
