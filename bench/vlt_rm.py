#!/usr/bin/env python3
"""Time and requests of `orvex vlt rm -r -f` over many objects under a
prefix, on moto's S3 server on loopback, beside `aws s3 rm --recursive`
and `rclone purge` when those are installed.

Every tool talks to the server through a counting forwarder on loopback,
so the report gives the requests each one sent by method (batch deletes
are POSTs of up to 1000 keys, not one DELETE per key).

    bench/vlt_rm.py path/to/orvex [--objects 20000]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s3_loopback import CountingFront, Moto, configure_orvex, proxyless_env  # noqa: E402


def fill(s3, bucket, n):
    s3.create_bucket(Bucket=bucket)
    for i in range(n):
        s3.put_object(Bucket=bucket, Key=f"p/{i:06d}", Body=b"")


def run(name, argv, env, front):
    front.take()
    start = time.monotonic()
    result = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, input="")
    took = time.monotonic() - start
    print(f"{name:<28} exit {result.returncode}  {took:7.2f} s  requests {front.take()}")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--objects", type=int, default=20000)
    args = p.parse_args(argv)
    moto = Moto()
    counter = CountingFront(moto.url)
    front = counter.url
    home = tempfile.mkdtemp(prefix="vlt-rm-bench-")
    try:
        s3 = moto.client()
        env = dict(proxyless_env(), HOME=home, NO_PROXY="*")
        configure_orvex(args.binary, home, front, env)
        print(f"{args.objects} objects under one prefix")
        fill(s3, "bench-orvex", args.objects)
        run("orvex vlt rm -r -f", [args.binary, "vlt", "rm", "vlt://bench-orvex/p/", "-r", "-f"], env, counter)
        if shutil.which("aws"):
            fill(s3, "bench-aws", args.objects)
            run("aws s3 rm --recursive", ["aws", "--endpoint-url", front, "s3", "rm", "--recursive", "s3://bench-aws/p/"],
                dict(env, AWS_ACCESS_KEY_ID="a", AWS_SECRET_ACCESS_KEY="b", AWS_DEFAULT_REGION="us-east-1"), counter)
        else:
            print("aws: not installed, skipped")
        if shutil.which("rclone"):
            fill(s3, "bench-rclone", args.objects)
            remote = f":s3,provider=Other,access_key_id=a,secret_access_key=b,endpoint='{front}':bench-rclone/p"
            run("rclone purge", ["rclone", "purge", remote], {k: v for k, v in env.items() if k != "AWS_CA_BUNDLE"}, counter)
        else:
            print("rclone: not installed, skipped")
    finally:
        counter.stop()
        moto.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
