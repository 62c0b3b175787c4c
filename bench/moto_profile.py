#!/usr/bin/env python3
"""Where moto's S3 server spends its CPU on each tool's transfer: for each
tool a fresh moto in a child process whose request threads are each
profiled by CPU time, one upload of one file (parts of --part-mib; orvex
`-ps`/`-threshold`, aws `multipart_chunksize`, rclone `--s3-chunk-size`)
or with --down one download (each tool's own ranges); with --files N a
folder of N small files instead, up or (--down) down. Then, for the
measured run only (what was put there beforehand is left out), the
server's CPU seconds, its connections and CPU per connection, the time
from its first request to its last with no request in progress (idle:
the tool had nothing asked) and the mean number of requests in progress,
and the functions that took most of the CPU.

    bench/moto_profile.py path/to/orvex [--mib 256] [--part-mib 8] [--down]
                          [--files 0] [--file-kb 4]
                          [--tools orvex,aws,rclone] [--top 12]
"""

import argparse
import cProfile
import logging
import os
import pstats
import resource
import shutil
import signal
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s3_loopback import _wait_for, free_port, proxyless_env  # noqa: E402
from vlt_transfer import Aws, Orvex, Rclone, make_tree, tree_files  # noqa: E402


class Activity:
    """What the request threads did since the last reset: their profiles,
    the idle time between the first request and the last (no request in
    progress) and the summed time of requests in progress. moto's server
    answers one request per connection (each tool opens a new one for
    every request), so a connection thread's time is one request's."""

    def __init__(self):
        self.lock = threading.Lock()
        self.reset()

    def reset(self):
        with self.lock:
            self.profiles, self.requests, self.active, self.first, self.last_end = [], 0, 0, None, None
            self.idle = self.in_progress = 0.0
            self.usage = resource.getrusage(resource.RUSAGE_SELF)

    def begin(self):
        now = time.monotonic()
        with self.lock:
            if self.first is None:
                self.first = now
            elif self.active == 0:
                self.idle += now - self.last_end
            self.active += 1
        return now

    def end(self, began, profile):
        now = time.monotonic()
        with self.lock:
            self.active -= 1
            self.in_progress += now - began
            if self.active == 0:
                self.last_end = now
            self.requests += 1
            if profile:
                self.profiles.append(profile)

    def write(self, f, top):
        usage = resource.getrusage(resource.RUSAGE_SELF)
        cpu = usage.ru_utime - self.usage.ru_utime + usage.ru_stime - self.usage.ru_stime
        with self.lock:
            n = self.requests
            span = (self.last_end - self.first) if n and self.last_end else 0.0
            f.write(f"{cpu:.2f} s CPU, {n} connections ({1000 * cpu / max(n, 1):.2f} ms CPU each); first to last "
                    f"request {span:.2f} s, idle {self.idle:.2f} s, {self.in_progress / max(span, 1e-9):.1f} "
                    "requests in progress on average\n")
            if self.profiles:
                stats = pstats.Stats(self.profiles[0], stream=f)
                for p in self.profiles[1:]:
                    stats.add(p)
                stats.strip_dirs().sort_stats("tottime").print_stats(top)
                stats.sort_stats("cumulative").print_stats(r"(models|responses)\.py:", top)


def serve(port, report, top):
    """moto on `port`, every request thread under a CPU-time profile;
    SIGUSR1 forgets what was measured so far, and on SIGTERM the measured
    activity goes to `report`."""
    from moto.moto_server.werkzeug_app import DomainDispatcherApplication, create_backend_app
    from werkzeug.serving import make_server

    logging.getLogger("werkzeug").setLevel(logging.WARNING)  # no access log line per request
    activity = Activity()
    plain = socketserver.ThreadingMixIn.process_request_thread

    def profiled(self, request, client_address):
        profile = cProfile.Profile(time.thread_time) if top else None
        began = activity.begin()
        if profile:
            profile.enable()
        try:
            plain(self, request, client_address)
        finally:
            if profile:
                profile.disable()
            activity.end(began, profile)

    socketserver.ThreadingMixIn.process_request_thread = profiled
    server = make_server("127.0.0.1", port, DomainDispatcherApplication(create_backend_app), threaded=True)

    def dump(*_):
        with open(report, "w") as f:
            activity.write(f, top)
        os._exit(0)

    signal.signal(signal.SIGUSR1, lambda *_: activity.reset())
    signal.signal(signal.SIGTERM, dump)
    server.serve_forever()


class Server:
    access_key, secret_key = "a", "b"

    def __init__(self, report, top):
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.report = report
        self.proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--serve", str(self.port), report,
                                      "--top", str(top)], env=proxyless_env())
        _wait_for(self.port, self.proc, "moto server")

    def client(self):
        import boto3
        from botocore.config import Config
        return boto3.client("s3", endpoint_url=self.url, aws_access_key_id=self.access_key,
                            aws_secret_access_key=self.secret_key, region_name="us-east-1",
                            config=Config(s3={"addressing_style": "path"}))

    def measure_from_here(self):
        """Leaves what the server did so far out of its report."""
        self.proc.send_signal(signal.SIGUSR1)
        time.sleep(0.2)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=60)
        with open(self.report) as f:
            return f.read()


def with_part_size(tool, argv, part):
    """The upload's command with parts of `part` bytes from the first byte on."""
    if tool.name == "orvex":
        return argv + [f"-ps={part}", "-threshold=1048576"]
    if tool.name == "rclone":
        return argv + [f"--s3-chunk-size={part >> 20}M", f"--s3-upload-cutoff={part >> 20}M"]
    with open(tool.env["AWS_CONFIG_FILE"], "a") as f:
        f.write(f"  multipart_chunksize = {part}\n  multipart_threshold = {part}\n")
    return argv


def profile_tool(name, args, work, source):
    server = Server(os.path.join(work, f"{name}.profile"), args.top)
    try:
        s3 = server.client()
        s3.create_bucket(Bucket="bench")
        home = os.path.join(work, f"home-{name}")
        os.makedirs(home)
        env = dict(proxyless_env(), NO_PROXY="*")
        tool = (Orvex(os.path.abspath(args.binary), home, env, 10, server) if name == "orvex"
                else (Aws if name == "aws" else Rclone)(home, env, 10, server))
        got = os.path.join(work, f"got-{name}")
        if args.files and args.down:
            for rel in tree_files(source):
                with open(os.path.join(source, rel), "rb") as f:
                    s3.put_object(Bucket="bench", Key=f"tree/{rel}", Body=f.read())
            argv = tool.get_tree("bench", "tree", got)
        elif args.files:
            argv = tool.put_tree(source, "bench", "tree")
        elif args.down:
            with open(source, "rb") as f:
                s3.put_object(Bucket="bench", Key=os.path.basename(source), Body=f.read())
            os.makedirs(got)
            argv = tool.get_file("bench", os.path.basename(source), got)
        else:
            argv = with_part_size(tool, tool.put_file(source, "bench"), args.part_mib << 20)
        server.measure_from_here()
        start = time.monotonic()
        done = subprocess.run(argv, env=tool.env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        took = time.monotonic() - start
    finally:
        report = server.stop()
    status = "" if done.returncode == 0 else f" FAILED (exit {done.returncode}: {done.stderr.strip()[-200:]})"
    print(f"== {name}: {took:.2f} s{status}; moto: {report}", flush=True)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", nargs="?")
    p.add_argument("--mib", type=int, default=256)
    p.add_argument("--part-mib", type=int, default=8)
    p.add_argument("--down", action="store_true", help="profile a download instead of an upload")
    p.add_argument("--files", type=int, default=0, help="a folder of this many small files instead of one file")
    p.add_argument("--file-kb", type=int, default=4)
    p.add_argument("--tools", default="orvex,aws,rclone")
    p.add_argument("--top", type=int, default=12,
                   help="functions shown; 0 profiles nothing (the server at full speed, its idle time measured)")
    p.add_argument("--serve", nargs=2, metavar=("PORT", "REPORT"), help=argparse.SUPPRESS)
    args = p.parse_args(argv)
    if args.serve:
        return serve(int(args.serve[0]), args.serve[1], args.top)
    if not args.binary:
        p.error("the orvex binary is needed")
    work = tempfile.mkdtemp(prefix="moto-profile-")
    try:
        if args.files:
            source = os.path.join(work, "tree")
            make_tree(source, args.files, args.file_kb << 10)
            what = f"{args.files} files of {args.file_kb} KiB"
        else:
            source = os.path.join(work, "large.bin")
            with open(source, "wb") as f:
                for _ in range(args.mib):
                    f.write(os.urandom(1 << 20))
            what = f"one file of {args.mib} MiB" + ("" if args.down else f" in parts of {args.part_mib} MiB")
        print(f"{what}, {'down' if args.down else 'up'}, 10 at once", flush=True)
        for name in args.tools.split(","):
            if name == "orvex" or shutil.which(name):
                profile_tool(name, args, work, source)
            else:
                print(f"{name}: not installed, skipped")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
