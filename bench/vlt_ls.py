#!/usr/bin/env python3
"""Time and peak memory of `orvex vlt ls -limit=-1` over a large bucket.

A moto S3 server on loopback holds one bucket, filled by boto3 from a few
threads up to each size of --objects in turn (5,000 and 100,000 small
objects by default). At each size the bucket is listed by `orvex vlt ls
vlt://b -limit=-1` in its brief (-s), table and total-size (-du) forms and,
when installed, by `aws s3 ls --recursive` and `rclone ls` over the same
server; each is reported with its best wall time and peak resident size.
--baseline names a second orvex build measured beside the first.

    bench/vlt_ls.py path/to/orvex [--objects 5000,100000] [--reps 3] [--baseline other/orvex]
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


def fill(url, start, count):
    """Adds objects start .. count-1 (the bucket is made with the first)."""
    s3 = boto3.client("s3", endpoint_url=url, aws_access_key_id="a", aws_secret_access_key="b",
                      region_name="us-east-1", config=Config(s3={"addressing_style": "path"},
                                                             max_pool_connections=16))
    if start == 0:
        s3.create_bucket(Bucket=BUCKET)
    with ThreadPoolExecutor(16) as pool:
        list(pool.map(lambda i: s3.put_object(Bucket=BUCKET, Key=f"dir{i % 100:02d}/obj{i:07d}", Body=b"x"),
                      range(start, count)))


def measure(argv, env):
    """Wall seconds and peak resident kilobytes of one run.

    A child forked from this process starts with this process's resident
    size, which its own peak then includes; GNU time, small itself, starts
    the command and reports the command's own peak."""
    timer = shutil.which("time", path="/usr/bin:/bin")
    with tempfile.NamedTemporaryFile("r") as report:
        wrapped = [timer, "-f", "%M", "-o", report.name] + argv if timer else argv
        start = time.monotonic()
        with tempfile.TemporaryFile("w+") as errors:
            proc = subprocess.Popen(wrapped, stdout=subprocess.DEVNULL, stderr=errors, env=env)
            _, status, usage = os.wait4(proc.pid, 0)
            elapsed = time.monotonic() - start
            if os.waitstatus_to_exitcode(status) != 0:
                errors.seek(0)
                last = (errors.read().strip().splitlines() or [""])[-1]
                raise RuntimeError(f"{argv[0]} exit {os.waitstatus_to_exitcode(status)}: {last[-300:]}")
        peak = int(report.read().split()[-1]) if timer else usage.ru_maxrss
    return elapsed, peak


def configure(orvex, url, env):
    """A fresh HOME for one orvex build, pointed at the loopback server."""
    home = tempfile.mkdtemp(prefix="vlt-ls-bench-")
    env = dict(env, HOME=home)
    subprocess.run([orvex, "version"], input=b"y\n", env=env, stdout=subprocess.DEVNULL, check=True)
    subprocess.run([orvex, "vlt", "config", f"-e={url}", "-i=a", "-k=b"], env=env,
                   stdout=subprocess.DEVNULL, check=True)
    path = os.path.join(home, ".vltutilconfig")
    with open(path) as f:
        text = re.sub(r"^proxyFromEnv=.*$", "proxyFromEnv=false", f.read(), flags=re.M)
    with open(path, "w") as f:
        f.write(text)
    return home, env


def orvex_runs(label, orvex):
    base = [orvex, "vlt", "ls", f"vlt://{BUCKET}", "-limit=-1"]
    return {f"{label} ls -s": base + ["-s"], f"{label} ls": base, f"{label} ls -du": base + ["-du"]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("orvex")
    ap.add_argument("--objects", default="5000,100000", help="bucket sizes, comma-separated, ascending")
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--baseline", help="a second orvex build to measure beside the first")
    args = ap.parse_args()
    sizes = sorted(int(n) for n in args.objects.split(","))
    port = free_port()
    url = f"http://127.0.0.1:{port}"
    moto = start_moto(port)
    env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
    env.update(AWS_ACCESS_KEY_ID="a", AWS_SECRET_ACCESS_KEY="b", AWS_DEFAULT_REGION="us-east-1")
    homes = []
    try:
        builds = [("orvex", args.orvex)] + ([("baseline", args.baseline)] if args.baseline else [])
        runs = {}
        for label, orvex in builds:
            home, orvex_env = configure(orvex, url, env)
            homes.append(home)
            runs.update({name: (argv, orvex_env) for name, argv in orvex_runs(label, orvex).items()})
        if shutil.which("aws"):
            runs["aws s3 ls --recursive"] = (["aws", "--endpoint-url", url, "s3", "ls", "--recursive",
                                              f"s3://{BUCKET}"], env)
        if shutil.which("rclone"):
            # rclone's S3 client refuses a CA bundle it cannot attach, even
            # over plain http; the endpoint's ":" needs the value quoted.
            rclone_env = {k: v for k, v in env.items() if k != "AWS_CA_BUNDLE"}
            rclone_env["RCLONE_CONFIG"] = os.devnull
            runs["rclone ls"] = (["rclone", "ls", f":s3,provider=Other,endpoint='{url}',access_key_id=a,"
                                  f"secret_access_key=b,region=us-east-1:{BUCKET}"], rclone_env)
        filled = 0
        for size in sizes:
            t0 = time.monotonic()
            fill(url, filled, size)
            filled = size
            print(f"{size} objects (laid out in {time.monotonic() - t0:.1f} s)")
            for name, (argv, run_env) in runs.items():
                try:
                    samples = [measure(argv, run_env) for _ in range(args.reps)]
                except (RuntimeError, OSError) as e:
                    print(f"  {name:<28} not measured: {e}")
                    continue
                best = min(s[0] for s in samples)
                peak = max(s[1] for s in samples)
                print(f"  {name:<28} best {best:7.2f} s   peak RSS {peak / 1024:7.1f} MiB", flush=True)
    finally:
        moto.terminate()
        moto.wait(timeout=10)
        for home in homes:
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
