#!/usr/bin/env python3
"""Transfers of `orvex vlt cp` and `orvex vlt sync` beside awscli and
rclone, on moto's S3 server on loopback and then, where it is installed,
on s3rver (npm), or on the Ceph object gateway (--servers rgw, started by
tools/rgw-start.sh in --rgw-dir and removed after): every tool on the same
server, every result checked.

Four transfers, the tools taking turns on each (so the load of the machine
falls alike on all): one large file (256 MiB) up and down, a tree of small
files (2,000 of 4 KB) up and down. Each tool runs as a user would with ten
transfers at once: orvex `vlt cp ... -r -f -j=10 -p=10`, `aws s3 cp
--recursive` with max_concurrent_requests 10, `rclone copy --transfers 10`;
part sizes are each tool's own. For each: seconds, CPU seconds (user and
system), peak memory, the server's CPU seconds during the run, and on moto
and the gateway the requests per object (from the server's own access
log, so nothing stands between tool and server); then orvex's time over
the faster peer's.

Then what each tool uploaded synced down onto a copy of the tree missing
some files (100), and the tree with some files changed (100) synced up
onto it, both through a counting front, and orvex's peak memory on a 10 MiB
file. With --many N, a folder of N files of 1 KB up and down as well (slow:
20,000 take over a minute per tool and way; `make bench-many`).

    bench/vlt_transfer.py path/to/orvex [--big-mib 256] [--files 2000]
                          [--file-kb 4] [--many 0] [--changed 100] [--jobs 10]
                          [--tools orvex,aws,rclone] [--servers moto,s3rver,rgw]
                          [--s3rver path/to/s3rver] [--rgw-dir build/rgw-bench]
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
from s3_loopback import CountingFront, Moto, Rgw, S3rver, configure_orvex, proxyless_env  # noqa: E402


class Orvex:
    name = "orvex"

    def __init__(self, binary, home, env, jobs, server):
        self.binary, self.jobs = binary, jobs
        self.env = dict(env, HOME=home)
        configure_orvex(binary, home, server.url, self.env, server.access_key, server.secret_key)

    def _vlt(self, *words, endpoint=None):
        argv = [self.binary, "vlt", *words, f"-j={self.jobs}", f"-p={self.jobs}"]
        return argv + ([f"-e={endpoint}"] if endpoint else [])

    def put_file(self, path, bucket):
        return self._vlt("cp", path, f"vlt://{bucket}/", "-f")

    def get_file(self, bucket, key, folder):
        return self._vlt("cp", f"vlt://{bucket}/{key}", folder + "/", "-f")

    def put_tree(self, folder, bucket, prefix):
        return self._vlt("cp", folder, f"vlt://{bucket}/{prefix}/", "-r", "-f", "-flat")

    def get_tree(self, bucket, prefix, folder):
        return self._vlt("cp", f"vlt://{bucket}/{prefix}/", folder, "-r", "-f", "-flat")

    def sync(self, folder, bucket, prefix, endpoint=None):
        return self._vlt("sync", folder, f"vlt://{bucket}/{prefix}/", endpoint=endpoint)

    def sync_down(self, bucket, prefix, folder, endpoint=None):
        return self._vlt("sync", f"vlt://{bucket}/{prefix}/", folder, endpoint=endpoint)


class Aws:
    name = "aws"

    def __init__(self, home, env, jobs, server):
        self.endpoint = server.url
        os.makedirs(os.path.join(home, ".aws"), exist_ok=True)
        with open(os.path.join(home, ".aws", "config"), "w") as f:
            f.write(f"[default]\nregion = us-east-1\ns3 =\n  max_concurrent_requests = {jobs}\n")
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

    def sync_down(self, bucket, prefix, folder, endpoint=None):
        return self._s3("sync", f"s3://{bucket}/{prefix}/", folder, endpoint=endpoint)


class Rclone:
    name = "rclone"

    def __init__(self, home, env, jobs, server):
        self.endpoint, self.keys = server.url, (server.access_key, server.secret_key)
        # rclone's S3 client fails on a CA bundle it cannot attach, even over
        # plain http on loopback.
        self.env = {k: v for k, v in env.items() if k != "AWS_CA_BUNDLE"}
        self.env.update(HOME=home, RCLONE_CONFIG=os.path.join(home, "rclone.conf"))
        self.flags = ["-q", f"--transfers={jobs}"]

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

    def sync_down(self, bucket, prefix, folder, endpoint=None):
        return ["rclone", "sync", self._remote(bucket, prefix, endpoint), folder, *self.flags]


class Run:
    """One tool's run of one transfer."""

    def __init__(self, status, seconds, cpu, peak, checked, requests=None, server_cpu=float("nan")):
        self.status, self.seconds, self.cpu, self.peak = status, seconds, cpu, peak
        self.checked, self.requests, self.server_cpu = checked, requests, server_cpu

    @property
    def ok(self):
        return self.status == 0 and self.checked


def timed(argv, env):
    """Runs `argv` under /usr/bin/time -v: exit status, seconds, CPU seconds
    (user and system, children included), peak MiB."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-v", "-o", report.name, *argv], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=1800)
        took = time.monotonic() - start
        text = report.read()
    if done.returncode != 0:
        print(f"    {argv[0]} exit {done.returncode}: {done.stderr.strip()[-300:]}", flush=True)

    def field(label):
        found = re.search(rf"{label}: ([\d.]+)", text)
        return float(found.group(1)) if found else float("nan")

    cpu = field(r"User time \(seconds\)") + field(r"System time \(seconds\)")
    return done.returncode, took, cpu, field(r"Maximum resident set size \(kbytes\)") / 1024


def md5_of(path):
    h = hashlib.md5()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 20):
            h.update(chunk)
    return h.hexdigest()


def tree_files(folder):
    return sorted(os.path.relpath(os.path.join(d, n), folder) for d, _, names in os.walk(folder) for n in names)


def same_tree(got, want):
    if not os.path.isdir(got) or tree_files(got) != tree_files(want):
        return False
    return all(md5_of(os.path.join(got, n)) == md5_of(os.path.join(want, n)) for n in tree_files(want))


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


class Bench:
    """The tools on one server, each with its own bucket."""

    def __init__(self, server, tools, work):
        self.server, self.tools, self.work = server, tools, work
        self.s3 = server.client()
        for tool in tools:
            self.s3.create_bucket(Bucket=f"bench-{tool.name}")

    def run(self, tool, argv, check):
        self.server.take_requests()
        server_before = self.server.cpu_seconds()
        status, took, cpu, peak = timed(argv, tool.env)
        server_cpu = self.server.cpu_seconds() - server_before
        requests = self.server.take_requests()
        return Run(status, took, cpu, peak, check(), requests, server_cpu)

    def up_file(self, tool, path):
        bucket, key = f"bench-{tool.name}", os.path.basename(path)
        size = os.path.getsize(path)

        def check():
            head = self.s3.head_object(Bucket=bucket, Key=key)
            return head["ContentLength"] == size

        return self.run(tool, tool.put_file(path, bucket), check)

    def down_file(self, tool, path, md5):
        got = os.path.join(self.work, f"get-{tool.name}")
        os.makedirs(got)
        fetched = os.path.join(got, os.path.basename(path))
        try:
            return self.run(tool, tool.get_file(f"bench-{tool.name}", os.path.basename(path), got),
                            lambda: os.path.exists(fetched) and md5_of(fetched) == md5)
        finally:
            shutil.rmtree(got)

    def up_tree(self, tool, tree, prefix):
        bucket = f"bench-{tool.name}"
        want = {n: os.path.getsize(os.path.join(tree, n)) for n in tree_files(tree)}
        return self.run(tool, tool.put_tree(tree, bucket, prefix), lambda: sizes_under(self.s3, bucket, prefix) == want)

    def down_tree(self, tool, tree, prefix):
        got = os.path.join(self.work, f"tree-{tool.name}")
        try:
            return self.run(tool, tool.get_tree(f"bench-{tool.name}", prefix, got), lambda: same_tree(got, tree))
        finally:
            shutil.rmtree(got, ignore_errors=True)

    def close(self):
        for tool in self.tools:
            empty(self.s3, f"bench-{tool.name}")


def per_object(requests, objects):
    if requests is None:
        return "-"
    kinds = ", ".join(f"{v / objects:g} {k}" for k, v in sorted(requests.items(), key=lambda kv: -kv[1]))
    return f"{sum(requests.values()) / objects:.3g} ({kinds})"


def table(works, tools, server):
    """The transfers' figures side by side, orvex over the faster peer; the
    server's CPU seconds for each tool's run show what its requests cost."""
    names = [t.name for t in tools]
    print("  | work | " + " | ".join(f"{n} s" for n in names) + " | " + " | ".join(f"{n} CPU s" for n in names)
          + " | " + " | ".join(f"{server} CPU s for {n}" for n in names) + " | orvex / faster peer |")
    print("  |---" * (3 * len(names) + 2) + "|")
    for what, runs in works:
        seconds = [f"{runs[n].seconds:.2f}" + ("" if runs[n].ok else " FAILED") for n in names]
        cpu = [f"{runs[n].cpu:.2f}" for n in names] + [f"{runs[n].server_cpu:.2f}" for n in names]
        peers = [runs[n].seconds for n in names if n != "orvex" and runs[n].ok]
        ratio = f"{runs['orvex'].seconds / min(peers):.2f}" if "orvex" in runs and peers else "-"
        print(f"  | {what} | " + " | ".join(seconds) + " | " + " | ".join(cpu) + f" | {ratio} |")
    print("  requests per object:")
    for what, runs in works:
        for n in names:
            print(f"    {what:<22} {n:<7} {per_object(runs[n].requests, runs[n].objects)}")
    print("  peak memory (MiB): " + "; ".join(
        f"{what}: " + ", ".join(f"{n} {runs[n].peak:.1f}" for n in names) for what, runs in works), flush=True)


def four_transfers(bench, big, big_md5, tree, files, file_kb):
    """Each transfer run by every tool in turn."""
    steps = [(f"{os.path.getsize(big) >> 20} MiB up", 1, lambda t: bench.up_file(t, big)),
             (f"{os.path.getsize(big) >> 20} MiB down", 1, lambda t: bench.down_file(t, big, big_md5)),
             (f"{files} x {file_kb} KB up", files, lambda t: bench.up_tree(t, tree, "tree")),
             (f"{files} x {file_kb} KB down", files, lambda t: bench.down_tree(t, tree, "tree"))]
    each_tool(bench, steps)


def many_files(bench, work, count):
    tree = os.path.join(work, "many")
    make_tree(tree, count, 1024)
    each_tool(bench, [(f"{count} x 1 KB up", count, lambda t: bench.up_tree(t, tree, "many")),
                      (f"{count} x 1 KB down", count, lambda t: bench.down_tree(t, tree, "many"))])
    shutil.rmtree(tree)


def each_tool(bench, steps):
    """Each (what, objects, step) run by every tool in turn, then tabled."""
    works = []
    for what, objects, step in steps:
        runs = {}
        for tool in bench.tools:
            runs[tool.name] = step(tool)
            runs[tool.name].objects = objects
        works.append((what, runs))
    table(works, bench.tools, bench.server.name)


def sync_changed(tool, s3, front, work, tree, args):
    """The tree (modification times kept) with some files one byte longer,
    synced through the counting front onto the prefix the tool uploaded."""
    bucket = f"bench-{tool.name}"
    local = os.path.join(work, f"sync-{tool.name}")
    shutil.copytree(tree, local)
    changed = tree_files(local)[:: max(1, args.files // args.changed)][: args.changed]
    for name in changed:
        with open(os.path.join(local, name), "ab") as f:
            f.write(b"+")
    front.take()
    status, took, cpu, peak = timed(tool.sync(local, bucket, "tree", endpoint=front.url), tool.env)
    counts = front.take()
    remote = sizes_under(s3, bucket, "tree")
    want = {name: os.path.getsize(os.path.join(local, name)) for name in tree_files(local)}
    note = "objects ok" if remote == want else f"OBJECTS DIFFER ({len(remote)} objects)"
    print(f"  {tool.name:<7} sync, {len(changed)} changed: exit {status} {took:7.2f} s  CPU {cpu:.2f} s  "
          f"peak {peak:.1f} MiB  {note}; requests {sum(counts.values())}: {dict(sorted(counts.items()))}", flush=True)
    shutil.rmtree(local)


def sync_down_missing(tool, front, work, tree, args):
    """What the tool uploaded synced down onto a copy of the tree that is
    newer than every object (copied now) and misses some files (100),
    through the counting front."""
    local = os.path.join(work, f"sync-down-{tool.name}")
    shutil.copytree(tree, local, copy_function=shutil.copy)
    missing = tree_files(local)[:: max(1, args.files // args.changed)][: args.changed]
    for name in missing:
        os.remove(os.path.join(local, name))
    front.take()
    status, took, cpu, peak = timed(tool.sync_down(f"bench-{tool.name}", "tree", local, endpoint=front.url), tool.env)
    counts = front.take()
    note = "files ok" if same_tree(local, tree) else "FILES DIFFER"
    print(f"  {tool.name:<7} sync down, {len(missing)} missing: exit {status} {took:7.2f} s  CPU {cpu:.2f} s  "
          f"peak {peak:.1f} MiB  {note}; requests {sum(counts.values())}: {dict(sorted(counts.items()))}", flush=True)
    shutil.rmtree(local)


def orvex_memory(orvex, bench, work):
    medium = os.path.join(work, "medium.bin")
    make_big(medium, 10)
    up = bench.up_file(orvex, medium)
    down = bench.down_file(orvex, medium, md5_of(medium))
    print(f"  orvex 10 MiB file: up {up.seconds:.2f} s peak {up.peak:.1f} MiB, down {down.seconds:.2f} s "
          f"peak {down.peak:.1f} MiB" + ("" if up.ok and down.ok else " FAILED"), flush=True)
    os.remove(medium)


def run_on(server, args, work, big, big_md5, tree):
    env = dict(proxyless_env(), NO_PROXY="*")
    front = CountingFront(server.url)
    try:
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
        with open("/proc/loadavg") as f:
            load = " ".join(f.read().split()[:3])
        print(f"{server.name} {server.url}: load average {load}", flush=True)
        bench = Bench(server, tools, work)
        four_transfers(bench, big, big_md5, tree, args.files, args.file_kb)
        # Down first: the sync up then changes what each tool uploaded.
        for tool in tools:
            sync_down_missing(tool, front, work, tree, args)
        for tool in tools:
            sync_changed(tool, bench.s3, front, work, tree, args)
        orvex = next((t for t in tools if t.name == "orvex"), None)
        if orvex:
            orvex_memory(orvex, bench, work)
        if args.many:
            many_files(bench, work, args.many)
        bench.close()
    finally:
        front.stop()
        server.stop()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--big-mib", type=int, default=256)
    p.add_argument("--files", type=int, default=2000)
    p.add_argument("--file-kb", type=int, default=4)
    p.add_argument("--many", type=int, default=0, help="files of 1 KB in a folder moved up and down; 0: none")
    p.add_argument("--changed", type=int, default=100)
    p.add_argument("--jobs", type=int, default=10)
    p.add_argument("--tools", default="orvex,aws,rclone")
    p.add_argument("--servers", default="moto,s3rver")
    p.add_argument("--s3rver", default="build/bench-node/node_modules/.bin/s3rver",
                   help="the s3rver to run after moto; skipped when missing")
    p.add_argument("--rgw-dir", default="build/rgw-bench", help="the gateway's folder while it runs")
    args = p.parse_args(argv)
    work = tempfile.mkdtemp(prefix="vlt-transfer-bench-")
    try:
        big = os.path.join(work, "large.bin")
        make_big(big, args.big_mib)
        big_md5 = md5_of(big)
        tree = os.path.join(work, "tree")
        make_tree(tree, args.files, args.file_kb * 1024)
        print(f"{args.jobs} transfers at once; one file of {args.big_mib} MiB; {args.files} files of "
              f"{args.file_kb} KiB", flush=True)
        servers = args.servers.split(",")
        if "moto" in servers:
            run_on(Moto(request_log=os.path.join(work, "moto.log")), args, work, big, big_md5, tree)
        if "s3rver" in servers and os.access(args.s3rver, os.X_OK):
            data = os.path.join(work, "s3rver-data")
            os.makedirs(data)
            run_on(S3rver(args.s3rver, data), args, work, big, big_md5, tree)
        elif "s3rver" in servers:
            print(f"s3rver: {args.s3rver} missing, skipped")
        if "rgw" in servers and shutil.which("radosgw"):
            try:
                gateway = Rgw(args.rgw_dir)
            except RuntimeError as e:
                print(f"rgw: {e}\nrgw: skipped", flush=True)
            else:
                run_on(gateway, args, work, big, big_md5, tree)
        elif "rgw" in servers:
            print("rgw: radosgw missing (`make deps` installs it), skipped")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
