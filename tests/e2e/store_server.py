"""The S3 server of the storage tool's end-to-end tests: moto, or in the
gateway's runs (ctest's e2e.*.rgw and e2e.*.rgw-v2, ORVEX_E2E_SERVER=rgw)
the Ceph object gateway that tools/rgw-start.sh started for the whole run,
whose rgw.env file ORVEX_RGW_ENV names. The tool signs V4 (`SIGNATURE`)
but in e2e.*.rgw-v2 (ORVEX_E2E_SIGNATURE=v2): the gateway checks every
signature, and it routes V2 requests as moto does not always.

On the gateway each server object is a user of its own tenant, so a test
class has its own bucket names, as it has with a moto of its own. Both kinds
give `name` ("moto" or "rgw"), `url`, `access_key`, `secret_key`,
`client()` (boto3) and `stop()`. What only moto or a front of it can do
(faults, rewrites, moto's own IAM) runs in the moto run alone: see
`only_on_moto`."""
import itertools
import json
import os
import subprocess
import unittest

import boto3
from botocore.config import Config

SERVER = os.environ.get("ORVEX_E2E_SERVER", "moto")
ON_RGW = SERVER == "rgw"
SIGNATURE = os.environ.get("ORVEX_E2E_SIGNATURE", "v4") if ON_RGW else "v4"


def store_server(v2=False, env=None, access_key="a", secret_key="b"):
    """A server for one test class. `v2` and `env` are moto's (see
    test_vltclient_storage.Moto); the gateway checks every signature itself,
    with `secret_key` and an access key of its own."""
    if ON_RGW:
        return Gateway(secret_key)
    from test_vltclient_storage import Moto
    moto = Moto(env, v2=v2)
    moto.access_key, moto.secret_key = access_key, secret_key
    return moto


def only_on_moto(why):
    """Raises SkipTest in the gateway's run: `why` tells what moto has that
    the gateway lacks (the case runs in the moto run)."""
    if ON_RGW:
        raise unittest.SkipTest(f"moto only: {why}")


def per_server(**answers):
    """The answer that belongs to the server of this run: per_server(moto=..., rgw=...)."""
    return answers[SERVER]


class Gateway:
    name = "rgw"
    _serial = itertools.count(1)

    def __init__(self, secret_key=None):
        env_file = os.environ.get("ORVEX_RGW_ENV")
        if not env_file or not os.path.exists(env_file):
            raise RuntimeError(f"no gateway: ORVEX_RGW_ENV names {env_file!r}; ctest's rgw.start starts it "
                               "(tools/rgw-start.sh FOLDER writes FOLDER/rgw.env)")
        with open(env_file) as f:
            values = dict(line.strip().split("=", 1) for line in f if "=" in line)
        self.url = values["RGW_ENDPOINT"]
        self.conf = os.path.join(os.path.dirname(env_file), "ceph.conf")
        # Unique within the run: access keys are one namespace for all tenants.
        self.tenant = f"e2e{os.getpid()}n{next(self._serial)}"
        argv = ["radosgw-admin", "-c", self.conf, "user", "create", f"--tenant={self.tenant}", "--uid=tester",
                "--display-name=tester", f"--access-key={self.tenant.upper()}"]
        if secret_key:
            argv.append(f"--secret-key={secret_key}")
        made = subprocess.run(argv, capture_output=True, text=True, timeout=60)
        if made.returncode != 0:
            raise RuntimeError(f"the gateway's user {self.tenant} was not made: {made.stderr[-2000:]}")
        [key] = json.loads(made.stdout)["keys"]
        self.access_key, self.secret_key = key["access_key"], key["secret_key"]

    def client(self, service="s3", ak=None, sk=None):
        if service != "s3":
            raise unittest.SkipTest(f"moto only: the gateway serves no {service}")
        return boto3.client("s3", endpoint_url=self.url, aws_access_key_id=ak or self.access_key,
                            aws_secret_access_key=sk or self.secret_key, region_name="us-east-1",
                            config=Config(s3={"addressing_style": "path"}))

    def stop(self):
        """The tenant's buckets stay until the gateway's folder is laid anew."""
