#!/usr/bin/env python3
"""Transfers of `orvex vlt cp` and `orvex vlt sync` beside awscli and
rclone, on moto's S3 server on loopback and then, where it is installed,
on s3rver (npm): every tool on the same server.

In one run, each tool with the same parallelism (-j / -p, awscli's
max_concurrent_requests, rclone's --transfers and stream counts) and the
same part size and multipart threshold:
  - uploads and downloads one large file (1 GiB) and a tree of small files
    (10,000 of 4 KB): seconds, MB/s or files/s, peak memory;
  - changes some files of the tree (100) and syncs it onto what the tool
    uploaded, through a counting front: seconds and the requests sent.
orvex also moves a 10 MiB file, so its peak memory can be set beside the
large file's. Every download is checked against its source.

    bench/vlt_transfer.py path/to/orvex [--big-mib 1024] [--files 10000]
                          [--changed 100] [--jobs 8] [--tools orvex,aws,rclone]
                          [--servers moto,s3rver] [--s3rver path/to/s3rver]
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
from s3_loopback import CountingFront, Moto, S3rver, configure_orvex, proxyless_env  # noqa: E402

PART = 16 * 1024 * 1024
THRESHOLD_MB = 50


class Orvex:
    name = "orvex"

    def __init__(self, binary, home, env, jobs, server):
        self.binary, self.jobs = binary, jobs
        self.env = dict(env, HOME=home)
        configure_orvex(binary, home, server.url, self.env, server.access_key, server.secret_key)

    def _vlt(self, *words, endpoint=None):
        argv = [self.binary, "vlt", *words]
        return argv + ([f"-e={endpoint}"] if endpoint else [])

    def _parts(self):
        return [f"-p={self.jobs}", f"-ps={PART // (1024 * 1024)}MB", f"-threshold={THRESHOLD_MB}MB"]

    def put_file(self, path, bucket):
        return self._vlt("cp", path, f"vlt://{bucket}/", *self._parts())

    def get_file(self, bucket, key, folder):
        return self._vlt("cp", f"vlt://{bucket}/{key}", folder + "/", "-f", *self._parts())

    def put_tree(self, folder, bucket, prefix):
        return self._vlt("cp", folder, f"vlt://{bucket}/{prefix}/", "-r", "-f", "-flat", f"-j={self.jobs}",
                         *self._parts())

    def get_tree(self, bucket, prefix, folder):
        return self._vlt("cp", f"vlt://{bucket}/{prefix}/", folder, "-r", "-f", "-flat", f"-j={self.jobs}",
                         *self._parts())

    def sync(self, folder, bucket, prefix, endpoint=None):
        return self._vlt("sync", folder, f"vlt://{bucket}/{prefix}/", f"-j={self.jobs}", *self._parts(),
                         endpoint=endpoint)


class Aws:
    name = "aws"

    def __init__(self, home, env, jobs, server):
        self.endpoint = server.url
        os.makedirs(os.path.join(home, ".aws"), exist_ok=True)
        with open(os.path.join(home, ".aws", "config"), "w") as f:
            f.write(f"[default]\nregion = us-east-1\ns3 =\n  max_concurrent_requests = {jobs}\n"
                    f"  multipart_chunksize = {PART}\n  multipart_threshold = {THRESHOLD_MB}MB\n")
        self.env = dict(env, HOME=home, AWS_ACCESS_KEY_ID=server.access_key, AWS_SECRET_ACCESS_KEY=server.secret_key,
                        AWS_EC2_METADATA_DISABLED="true", AWS_CONFIG_FILE=os.path.join(home, ".aws", "config"))

    def _s3(self, *words, endpoint=None):
        return ["aws", "--endpoint-url", endpoint or self.endpoint, "s3", *words, "--only-show-errors"]

    def put_file(self, path, bucket):
        return self._s3("cp", path, f"s3://{bucket}/")

    def get_file(self, bucket, key, folder):
        return self._s3("cp", f"s3://{bucket}/{key}", folder + "/")

    def put_tree(self, folder, bucket, prefix):
        return self._s3("cp", "--recursive", folder, f"s3://{bucket}/{prefix}/")

    def get_tree(self, bucket, prefix, folder):
        return self._s3("cp", "--recursive", f"s3://{bucket}/{prefix}/", folder)

    def sync(self, folder, bucket, prefix, endpoint=None):
        return self._s3("sync", folder, f"s3://{bucket}/{prefix}/", endpoint=endpoint)


class Rclone:
    name = "rclone"

    def __init__(self, home, env, jobs, server):
        self.endpoint, self.keys = server.url, (server.access_key, server.secret_key)
        # rclone's S3 client fails on a CA bundle it cannot attach, even over
        # plain http on loopback.
        self.env = {k: v for k, v in env.items() if k != "AWS_CA_BUNDLE"}
        self.env.update(HOME=home, RCLONE_CONFIG=os.path.join(home, "rclone.conf"))
        self.flags = ["-q", f"--transfers={jobs}", f"--checkers={jobs}", f"--s3-upload-concurrency={jobs}",
                      f"--multi-thread-streams={jobs}", f"--s3-chunk-size={PART // (1024 * 1024)}M",
                      f"--s3-upload-cutoff={THRESHOLD_MB}M", f"--multi-thread-cutoff={THRESHOLD_MB}M"]

    def _remote(self, bucket, path="", endpoint=None):
        return (f":s3,provider=Other,access_key_id={self.keys[0]},secret_access_key={self.keys[1]},region=us-east-1,"
                f"endpoint='{endpoint or self.endpoint}':{bucket}/{path}")

    def put_file(self, path, bucket):
        return ["rclone", "copy", path, self._remote(bucket), *self.flags]

    def get_file(self, bucket, key, folder):
        return ["rclone", "copy", self._remote(bucket, key), folder, *self.flags]

    def put_tree(self, folder, bucket, prefix):
        return ["rclone", "copy", folder, self._remote(bucket, prefix), *self.flags]

    def get_tree(self, bucket, prefix, folder):
        return ["rclone", "copy", self._remote(bucket, prefix), folder, *self.flags]

    def sync(self, folder, bucket, prefix, endpoint=None):
        return ["rclone", "sync", folder, self._remote(bucket, prefix, endpoint), *self.flags]


def timed(argv, env):
    """Runs `argv` under /usr/bin/time -v: exit status, seconds, peak MiB."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-v", "-o", report.name, *argv], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=1800)
        took = time.monotonic() - start
        peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", report.read())
    if done.returncode != 0:
        print(f"    exit {done.returncode}: {done.stderr.strip()[-300:]}")
    return done.returncode, took, int(peak.group(1)) / 1024 if peak else float("nan")


def md5_of(path):
    h = hashlib.md5()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 20):
            h.update(chunk)
    return h.hexdigest()


def tree_files(folder):
    return sorted(os.path.relpath(os.path.join(d, n), folder) for d, _, names in os.walk(folder) for n in names)


def make_big(path, mib):
    with open(path, "wb") as f:
        for _ in range(mib // 16):
            f.write(os.urandom(16 << 20))
        f.write(os.urandom((mib % 16) << 20))


def make_tree(folder, count, size):
    for i in range(count):
        sub = os.path.join(folder, f"d{i // 100:03d}")
        os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"f{i:06d}"), "wb") as f:
            f.write(os.urandom(size))


# Listings use version 1: s3rver fails version-2 listings that span pages.
def empty(s3, bucket):
    for page in s3.get_paginator("list_objects").paginate(Bucket=bucket):
        keys = [{"Key": c["Key"]} for c in page.get("Contents", [])]
        if keys:
            s3.delete_objects(Bucket=bucket, Delete={"Objects": keys, "Quiet": True})
    s3.delete_bucket(Bucket=bucket)


def sizes_under(s3, bucket, prefix):
    out = {}
    for page in s3.get_paginator("list_objects").paginate(Bucket=bucket, Prefix=prefix + "/"):
        for c in page.get("Contents", []):
            if not c["Key"].endswith("/"):
                out[c["Key"][len(prefix) + 1:]] = c["Size"]
    return out


def row(tool, what, status, took, amount, unit, peak, note=""):
    rate = amount / took if took > 0 else 0
    print(f"  {tool:<7} {what:<22} exit {status}  {took:8.2f} s  {rate:10.1f} {unit:<8} peak {peak:7.1f} MiB"
          + (f"  {note}" if note else ""), flush=True)


def transfers(tool, s3, front, work, big, big_md5, tree, args):
    """Large file up and down, the tree up and down, then a sync of the
    tree with some files changed onto what the tool itself uploaded."""
    bucket = f"bench-{tool.name}"
    s3.create_bucket(Bucket=bucket)
    mib = os.path.getsize(big) / (1 << 20)
    status, took, peak = timed(tool.put_file(big, bucket), tool.env)
    row(tool.name, "upload large file", status, took, mib, "MiB/s", peak)
    got = os.path.join(work, f"get-{tool.name}")
    os.makedirs(got)
    status, took, peak = timed(tool.get_file(bucket, os.path.basename(big), got), tool.env)
    fetched = os.path.join(got, os.path.basename(big))
    same = os.path.exists(fetched) and md5_of(fetched) == big_md5
    row(tool.name, "download large file", status, took, mib, "MiB/s", peak, "md5 ok" if same else "MD5 DIFFERS")
    shutil.rmtree(got)
    status, took, peak = timed(tool.put_tree(tree, bucket, "tree"), tool.env)
    row(tool.name, "upload small files", status, took, args.files, "files/s", peak)
    got = os.path.join(work, f"tree-{tool.name}")
    status, took, peak = timed(tool.get_tree(bucket, "tree", got), tool.env)
    same = os.path.isdir(got) and tree_files(got) == tree_files(tree)
    row(tool.name, "download small files", status, took, args.files, "files/s", peak,
        "tree ok" if same else "TREE DIFFERS")
    shutil.rmtree(got, ignore_errors=True)
    sync_changed(tool, s3, front, work, bucket, tree, args)
    empty(s3, bucket)


def sync_changed(tool, s3, front, work, bucket, tree, args):
    """The tree (modification times kept) with some files one byte longer,
    synced through the counting front onto the prefix the tool uploaded."""
    local = os.path.join(work, f"sync-{tool.name}")
    shutil.copytree(tree, local)
    changed = tree_files(local)[:: max(1, args.files // args.changed)][: args.changed]
    for name in changed:
        with open(os.path.join(local, name), "ab") as f:
            f.write(b"+")
    front.take()
    status, took, peak = timed(tool.sync(local, bucket, "tree", endpoint=front.url), tool.env)
    counts = front.take()
    remote = sizes_under(s3, bucket, "tree")
    want = {name: os.path.getsize(os.path.join(local, name)) for name in tree_files(local)}
    note = "objects ok" if remote == want else f"OBJECTS DIFFER ({len(remote)} objects)"
    row(tool.name, f"sync, {len(changed)} changed", status, took, args.files, "files/s", peak, note)
    print(f"          requests {sum(counts.values())}: {dict(sorted(counts.items()))}", flush=True)
    shutil.rmtree(local)


def run_on(server, args, work, big, big_md5, tree):
    env = dict(proxyless_env(), NO_PROXY="*")
    front = CountingFront(server.url)
    try:
        s3 = server.client()
        tools = []
        for name in args.tools.split(","):
            home = os.path.join(work, f"home-{server.name}-{name}")
            os.makedirs(home)
            if name == "orvex":
                tools.append(Orvex(os.path.abspath(args.binary), home, env, args.jobs, server))
            elif shutil.which(name):
                tools.append((Aws if name == "aws" else Rclone)(home, env, args.jobs, server))
            else:
                print(f"{name}: not installed, skipped")
        print(f"{server.name} {server.url}: one file of {args.big_mib} MiB; {args.files} files of {args.file_kb} KiB")
        for tool in tools:
            transfers(tool, s3, front, work, big, big_md5, tree, args)
        orvex = next((t for t in tools if t.name == "orvex"), None)
        if orvex:
            medium = os.path.join(work, "medium.bin")
            make_big(medium, 10)
            s3.create_bucket(Bucket="bench-memory")
            status, took, peak = timed(orvex.put_file(medium, "bench-memory"), orvex.env)
            row("orvex", "upload 10 MiB file", status, took, 10, "MiB/s", peak)
            got = os.path.join(work, "get-memory")
            os.makedirs(got)
            status, took, peak = timed(orvex.get_file("bench-memory", "medium.bin", got), orvex.env)
            row("orvex", "download 10 MiB file", status, took, 10, "MiB/s", peak)
            shutil.rmtree(got)
            os.remove(medium)
            empty(s3, "bench-memory")
    finally:
        front.stop()
        server.stop()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--big-mib", type=int, default=1024)
    p.add_argument("--files", type=int, default=10000)
    p.add_argument("--file-kb", type=int, default=4)
    p.add_argument("--changed", type=int, default=100)
    p.add_argument("--jobs", type=int, default=8)
    p.add_argument("--tools", default="orvex,aws,rclone")
    p.add_argument("--servers", default="moto,s3rver")
    p.add_argument("--s3rver", default="build/bench-node/node_modules/.bin/s3rver",
                   help="the s3rver to run after moto; skipped when missing")
    args = p.parse_args(argv)
    work = tempfile.mkdtemp(prefix="vlt-transfer-bench-")
    try:
        big = os.path.join(work, "large.bin")
        make_big(big, args.big_mib)
        big_md5 = md5_of(big)
        tree = os.path.join(work, "tree")
        make_tree(tree, args.files, args.file_kb * 1024)
        print(f"parallelism {args.jobs}; part size {PART >> 20} MiB; multipart threshold {THRESHOLD_MB} MiB")
        servers = args.servers.split(",")
        if "moto" in servers:
            run_on(Moto(), args, work, big, big_md5, tree)
        if "s3rver" in servers and os.access(args.s3rver, os.X_OK):
            data = os.path.join(work, "s3rver-data")
            os.makedirs(data)
            run_on(S3rver(args.s3rver, data), args, work, big, big_md5, tree)
        elif "s3rver" in servers:
            print(f"s3rver: {args.s3rver} missing, skipped")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
