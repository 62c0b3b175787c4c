#!/usr/bin/env python3
"""A folder of many small objects (20,000 of 1 KB) downloaded from the Ceph
object gateway by orvex and rclone in turn, several rounds, so the load of
a busy machine falls on all alike: each tool's median seconds and CPU
seconds, the machine's load, and each orvex's median over rclone's. More
than one orvex binary (say, before and after a change) take their turns in
the same rounds. The tree is uploaded once (by rclone); every download is
checked.

    bench/rgw_many_down.py path/to/orvex [more orvex ...] [--files 20000] [--file-kb 1] [--rounds 5] [--jobs 10]
                           [--orvex-args "-j=10 -p=10"] [--rgw-dir build/rgw-many]
                           [--reuse]   (a gateway already up in --rgw-dir)
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s3_loopback import Rgw, configure_orvex, proxyless_env  # noqa: E402
from vlt_transfer import Rclone, make_tree, same_tree, timed  # noqa: E402


class Running:
    """A gateway tools/rgw-start.sh left up in `folder`."""

    def __init__(self, folder):
        with open(os.path.join(folder, "rgw.env")) as f:
            values = dict(line.strip().split("=", 1) for line in f if "=" in line)
        self.url = values["RGW_ENDPOINT"]
        self.access_key, self.secret_key = values["RGW_ACCESS_KEY"], values["RGW_SECRET_KEY"]

    def stop(self):
        pass


def load():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("orvex", nargs="+")
    p.add_argument("--files", type=int, default=20000)
    p.add_argument("--file-kb", type=int, default=1)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--jobs", type=int, default=10)
    p.add_argument("--orvex-args", default=None, help="orvex's concurrency flags; default -j=JOBS -p=JOBS")
    p.add_argument("--rgw-dir", default="build/rgw-many")
    p.add_argument("--reuse", action="store_true")
    args = p.parse_args()
    orvex_flags = shlex.split(args.orvex_args) if args.orvex_args is not None else [f"-j={args.jobs}",
                                                                                     f"-p={args.jobs}"]
    server = Running(args.rgw_dir) if args.reuse else Rgw(args.rgw_dir)
    work = tempfile.mkdtemp(prefix="rgw-many-", dir=os.path.abspath(os.path.dirname(args.rgw_dir) or "."))
    try:
        env = proxyless_env()
        home = os.path.join(work, "home")
        os.makedirs(home)
        rclone = Rclone(home, env, args.jobs, server)
        orvex_env = dict(env, HOME=home)
        configure_orvex(os.path.abspath(args.orvex[0]), home, server.url, orvex_env, server.access_key,
                        server.secret_key)
        bucket = f"many-{os.getpid()}"
        tree = os.path.join(work, "tree")
        make_tree(tree, args.files, args.file_kb * 1024)
        subprocess.run(["rclone", "mkdir", rclone._remote(bucket)], env=rclone.env, check=True)
        status, took, _, _ = timed(rclone.put_tree(tree, bucket, "many"), rclone.env)
        print(f"uploaded {args.files} files by rclone in {took:.1f} s (exit {status})", flush=True)
        def orvex_run(binary):
            return lambda got: ([os.path.abspath(binary), "vlt", "cp", f"vlt://{bucket}/many/", got, "-r", "-f",
                                 "-flat", *orvex_flags], orvex_env)

        tools = {(f"orvex({b})" if len(args.orvex) > 1 else "orvex"): orvex_run(b) for b in args.orvex}
        tools["rclone"] = lambda got: (rclone.get_tree(bucket, "many", got), rclone.env)
        figures = {name: [] for name in tools}
        for round_ in range(args.rounds):
            order = list(tools.items())
            for name, argv_of in order[round_ % len(order):] + order[:round_ % len(order)]:
                got = os.path.join(work, "got")
                argv, tool_env = argv_of(got)
                before = load()
                status, took, cpu, peak = timed(argv, tool_env)
                ok = status == 0 and same_tree(got, tree)
                shutil.rmtree(got, ignore_errors=True)
                figures[name].append((took, cpu, peak, ok))
                print(f"  round {round_ + 1} {name}: {took:.2f} s, CPU {cpu:.2f} s, peak {peak:.0f} MiB"
                      f"{'' if ok else ' FAILED'} (load {before})", flush=True)
        med = {n: (statistics.median(f[0] for f in v), statistics.median(f[1] for f in v)) for n, v in figures.items()}
        uptime = subprocess.run(["uptime"], stdout=subprocess.PIPE, text=True).stdout.strip()
        print(f"{args.files} x {args.file_kb} KB down, medians of {args.rounds} ({uptime}):")
        for name, (took, cpu) in med.items():
            ratio = "" if name == "rclone" else f", over rclone {took / med['rclone'][0]:.2f}"
            failed = sum(not f[3] for f in figures[name])
            print(f"  {name}: {took:.2f} s, CPU {cpu:.2f} s{ratio}{f', {failed} FAILED' if failed else ''}")
        subprocess.run(["rclone", "purge", rclone._remote(bucket), "-q"], env=rclone.env)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        server.stop()


if __name__ == "__main__":
    main()
