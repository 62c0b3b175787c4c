#!/usr/bin/env python3
"""The effective rate of `orvex vlt cp` under `rateLimitThreshold`, on
moto's S3 server on loopback: one file uploaded, downloaded whole and
downloaded in ranged parts by several workers that share the limiter.
Each row prints the bytes per second reached and its ratio to the
threshold (near 1.0 when the limiter keeps to its rate).

    bench/vlt_rate_limit.py path/to/orvex [--threshold-kib 256] [--seconds 8]
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s3_loopback import Moto, configure_orvex, proxyless_env  # noqa: E402


def set_config(home, **values):
    cfg = os.path.join(home, ".vltutilconfig")
    with open(cfg) as f:
        text = f.read()
    for key, value in values.items():
        text, found = re.subn(rf"^{key}=.*$", f"{key}={value}", text, flags=re.M)
        if not found:
            text += f"\n{key}={value}\n"
    with open(cfg, "w") as f:
        f.write(text)


def md5_of(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def run(binary, env, *words):
    start = time.monotonic()
    done = subprocess.run([binary, "vlt", *words], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True, timeout=600)
    took = time.monotonic() - start
    if done.returncode != 0:
        print(f"    exit {done.returncode}: {done.stderr.strip()[-300:]}")
    return done.returncode, took


def row(what, status, took, size, threshold):
    rate = size / took if took > 0 else 0
    print(f"  {what:<26} exit {status}  {took:7.2f} s  {rate / 1024:9.1f} KiB/s  rate / threshold {rate / threshold:5.2f}",
          flush=True)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--threshold-kib", type=int, default=256)
    p.add_argument("--seconds", type=int, default=8, help="the file's size in seconds of the threshold")
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    threshold = args.threshold_kib * 1024
    size = threshold * args.seconds
    work = tempfile.mkdtemp(prefix="vlt-rate-bench-")
    moto = Moto()
    try:
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(proxyless_env(), NO_PROXY="*", HOME=home)
        configure_orvex(binary, home, moto.url, env, moto.access_key, moto.secret_key)
        set_config(home, rateLimitThreshold=str(threshold))
        moto.client().create_bucket(Bucket="bench-rate")
        source = os.path.join(work, "rate.bin")
        with open(source, "wb") as f:
            f.write(os.urandom(size))
        want = md5_of(source)
        print(f"rateLimitThreshold {threshold} B/s; one file of {size} bytes ({args.seconds} s at the threshold)")
        status, took = run(binary, env, "cp", source, "vlt://bench-rate/")
        row("upload", status, took, size, threshold)
        part = max(threshold, 100 * 1024)
        for what, extra in (("download", []),
                            ("download in 4 parts", ["-threshold=1", f"-ps={part}", "-p=4"])):
            got = os.path.join(work, "got")
            os.makedirs(got)
            status, took = run(binary, env, "cp", "vlt://bench-rate/rate.bin", got + "/", "-f", *extra)
            fetched = os.path.join(got, "rate.bin")
            same = os.path.exists(fetched) and md5_of(fetched) == want
            row(what, status, took, size, threshold)
            if not same:
                print("    the downloaded file differs from its source")
            shutil.rmtree(got)
    finally:
        moto.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
