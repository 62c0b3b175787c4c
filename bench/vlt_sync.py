#!/usr/bin/env python3
"""Time and requests of `orvex vlt sync` of a folder of many files in which
a few changed since the last sync, on moto's S3 server on loopback, beside
`aws s3 sync` and `rclone sync` when those are installed.

Every tool sends through the counting forwarder of vlt_rm.py, so the report
gives the requests each one sent by method.

    bench/vlt_sync.py path/to/orvex [--files 10000] [--changed 100]
"""

import argparse
import os
import shutil
import time

from vlt_rm import Bench, Counter, rclone_env, run


def make_tree(root, n):
    for i in range(n):
        folder = os.path.join(root, f"d{i // 1000:02d}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"f{i:06d}.txt"), "wb") as f:
            f.write(b"x" * 100)


def change(root, n, changed):
    """Rewrites every (n // changed)-th file with another size."""
    step = max(n // changed, 1)
    for i in range(0, n, step)[:changed]:
        with open(os.path.join(root, f"d{i // 1000:02d}", f"f{i:06d}.txt"), "wb") as f:
            f.write(b"y" * 150)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--files", type=int, default=10000)
    p.add_argument("--changed", type=int, default=100)
    args = p.parse_args(argv)
    bench = Bench(args.binary, "vlt-sync-bench-")
    s3, env, front, home = bench.s3, bench.env, bench.front, bench.home
    try:
        aws_env = dict(env, AWS_ACCESS_KEY_ID="a", AWS_SECRET_ACCESS_KEY="b", AWS_DEFAULT_REGION="us-east-1")
        tools = [("orvex vlt sync", lambda src, b: [args.binary, "vlt", "sync", src, f"vlt://{b}/p"], env)]
        if shutil.which("aws"):
            tools.append(("aws s3 sync",
                          lambda src, b: ["aws", "--endpoint-url", front, "s3", "sync", src, f"s3://{b}/p"], aws_env))
        else:
            print("aws: not installed, skipped")
        if shutil.which("rclone"):
            tools.append(("rclone sync", lambda src, b: [
                "rclone", "sync", src,
                f":s3,provider=Other,access_key_id=a,secret_access_key=b,endpoint='{front}':{b}/p"], rclone_env(env)))
        else:
            print("rclone: not installed, skipped")
        print(f"{args.files} files in {(args.files + 999) // 1000} folders, {args.changed} changed")
        for i, (name, argv_of, tool_env) in enumerate(tools):
            bucket = f"bench-sync-{i}"
            s3.create_bucket(Bucket=bucket)
            src = os.path.join(home, f"src-{i}")
            make_tree(src, args.files)
            run(f"{name} (first)", argv_of(src, bucket), tool_env, front, Counter.counts)
            # Modification times a second later than the objects.
            time.sleep(1.1)
            change(src, args.files, args.changed)
            run(f"{name} ({args.changed} changed)", argv_of(src, bucket), tool_env, front, Counter.counts)
    finally:
        bench.close()


if __name__ == "__main__":
    main()
