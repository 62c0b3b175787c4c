#!/usr/bin/env python3
"""Time and peak memory of `orvex vlt ls -limit=-1` over a large bucket.

A moto S3 server on loopback holds one bucket of N small objects (laid out
by boto3 from a few threads). The listing runs `orvex vlt ls vlt://b -s
-limit=-1` and, when installed, `aws s3 ls --recursive` and `rclone ls` over
the same server; each is reported with its wall time and peak resident size.

    bench/vlt_ls.py path/to/orvex [--objects 100000] [--reps 3]
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

import boto3
from botocore.config import Config

BUCKET = "bench-ls"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_moto(port):
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    proc = subprocess.Popen([sys.executable, "-m", "moto.server", "-H", "127.0.0.1", "-p", str(port)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return proc
        except OSError:
            time.sleep(0.1)
    proc.terminate()
    raise RuntimeError("moto server did not start")


def fill(url, count):
    s3 = boto3.client("s3", endpoint_url=url, aws_access_key_id="a", aws_secret_access_key="b",
                      region_name="us-east-1", config=Config(s3={"addressing_style": "path"},
                                                             max_pool_connections=16))
    s3.create_bucket(Bucket=BUCKET)
    with ThreadPoolExecutor(16) as pool:
        list(pool.map(lambda i: s3.put_object(Bucket=BUCKET, Key=f"dir{i % 100:02d}/obj{i:07d}", Body=b"x"),
                      range(count)))


def measure(argv, env):
    """Wall seconds and peak resident kilobytes of one run."""
    start = time.monotonic()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{argv[0]} failed with {status}")
    return elapsed, usage.ru_maxrss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--objects", type=int, default=100000)
    ap.add_argument("--reps", type=int, default=3)
    args = ap.parse_args()
    port = free_port()
    url = f"http://127.0.0.1:{port}"
    moto = start_moto(port)
    home = tempfile.mkdtemp(prefix="vlt-ls-bench-")
    try:
        t0 = time.monotonic()
        fill(url, args.objects)
        print(f"laid out {args.objects} objects in {time.monotonic() - t0:.1f} s")
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        env.update(HOME=home, AWS_ACCESS_KEY_ID="a", AWS_SECRET_ACCESS_KEY="b", AWS_DEFAULT_REGION="us-east-1")
        subprocess.run([args.orvex, "version"], input=b"y\n", env=env, stdout=subprocess.DEVNULL, check=True)
        subprocess.run([args.orvex, "vlt", "config", f"-e={url}", "-i=a", "-k=b"], env=env,
                       stdout=subprocess.DEVNULL, check=True)
        path = os.path.join(home, ".vltutilconfig")
        with open(path) as f:
            text = re.sub(r"^proxyFromEnv=.*$", "proxyFromEnv=false", f.read(), flags=re.M)
        with open(path, "w") as f:
            f.write(text)
        runs = {"orvex vlt ls -limit=-1": [args.orvex, "vlt", "ls", f"vlt://{BUCKET}", "-s", "-limit=-1"]}
        if shutil.which("aws"):
            runs["aws s3 ls --recursive"] = ["aws", "--endpoint-url", url, "s3", "ls", "--recursive",
                                             f"s3://{BUCKET}"]
        if shutil.which("rclone"):
            runs["rclone ls"] = ["rclone", "ls", f":s3,provider=Other,endpoint={url},access_key_id=a,"
                                 f"secret_access_key=b:{BUCKET}"]
        for name, argv in runs.items():
            try:
                samples = [measure(argv, env) for _ in range(args.reps)]
            except (RuntimeError, OSError) as e:
                print(f"{name:<28} not measured: {e}")
                continue
            best = min(s[0] for s in samples)
            peak = max(s[1] for s in samples)
            print(f"{name:<28} best {best:7.2f} s   peak RSS {peak / 1024:7.1f} MiB")
    finally:
        moto.terminate()
        moto.wait(timeout=10)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
