"""A case for the storage tool's batch commands: a fresh HOME whose tool
configuration points at one moto server on loopback, and boto3 as the
oracle of what is left in it."""
import os

from store_server import SIGNATURE
from vlt_moto_case import VltMotoCase


class BatchCase(VltMotoCase):
    def setUp(self):
        super().setUp()
        self.set_vlt_config(signature=SIGNATURE, showProgressBar="false", recordBackups="10")

    def bucket(self, name, keys=(), versioned=False):
        """A new bucket holding `keys` (each body its own name), left in place."""
        self.s3.create_bucket(Bucket=name)
        if versioned:
            self.s3.put_bucket_versioning(Bucket=name, VersioningConfiguration={"Status": "Enabled"})
        for key in keys:
            self.s3.put_object(Bucket=name, Key=key, Body=key.encode())
        return name

    def keys(self, bucket, prefix=""):
        pages = self.s3.get_paginator("list_objects").paginate(Bucket=bucket, Prefix=prefix)
        return sorted(c["Key"] for page in pages for c in page.get("Contents", []))

    def reports(self, outdir):
        """Report file name -> its lines."""
        found = {}
        for name in sorted(os.listdir(outdir)) if os.path.isdir(outdir) else []:
            with open(os.path.join(outdir, name)) as f:
                found[name] = f.read().splitlines()
        return found
