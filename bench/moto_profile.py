#!/usr/bin/env python3
"""Where moto's S3 server spends its CPU on each tool's transfer of one
file: for each tool a fresh moto in a child process whose request threads
are each profiled by CPU time, one upload (parts of --part-mib; orvex
`-ps`/`-threshold`, aws `multipart_chunksize`, rclone `--s3-chunk-size`)
or with --down one download (each tool's own ranges), then the server's
CPU seconds, its requests and the functions that took most of it.

    bench/moto_profile.py path/to/orvex [--mib 256] [--part-mib 8] [--down]
                          [--tools orvex,aws,rclone] [--top 12]
"""

import argparse
import cProfile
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
from vlt_transfer import Aws, Orvex, Rclone  # noqa: E402


def serve(port, report, top):
    """moto on `port`, every request thread under a CPU-time profile; on
    SIGTERM the process's CPU seconds and the merged profile go to `report`."""
    from moto.moto_server.werkzeug_app import DomainDispatcherApplication, create_backend_app
    from werkzeug.serving import make_server

    profiles, lock = [], threading.Lock()
    plain = socketserver.ThreadingMixIn.process_request_thread

    def profiled(self, request, client_address):
        profile = cProfile.Profile(time.thread_time)
        profile.enable()
        try:
            plain(self, request, client_address)
        finally:
            profile.disable()
            with lock:
                profiles.append(profile)

    socketserver.ThreadingMixIn.process_request_thread = profiled
    server = make_server("127.0.0.1", port, DomainDispatcherApplication(create_backend_app), threaded=True)
    start = resource.getrusage(resource.RUSAGE_SELF)

    def dump(*_):
        end = resource.getrusage(resource.RUSAGE_SELF)
        cpu = end.ru_utime - start.ru_utime + end.ru_stime - start.ru_stime
        with lock, open(report, "w") as f:
            f.write(f"{cpu:.2f} s CPU, {len(profiles)} connections\n")
            if profiles:
                stats = pstats.Stats(profiles[0], stream=f)
                for p in profiles[1:]:
                    stats.add(p)
                stats.strip_dirs().sort_stats("tottime").print_stats(top)
                stats.sort_stats("cumulative").print_stats(r"(models|responses)\.py:", top)
        os._exit(0)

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


def profile_tool(name, args, work, big):
    server = Server(os.path.join(work, f"{name}.profile"), args.top)
    try:
        server.client().create_bucket(Bucket="bench")
        home = os.path.join(work, f"home-{name}")
        os.makedirs(home)
        env = dict(proxyless_env(), NO_PROXY="*")
        tool = (Orvex(os.path.abspath(args.binary), home, env, 10, server) if name == "orvex"
                else (Aws if name == "aws" else Rclone)(home, env, 10, server))
        if args.down:
            with open(big, "rb") as f:
                server.client().put_object(Bucket="bench", Key=os.path.basename(big), Body=f.read())
            got = os.path.join(work, f"got-{name}")
            os.makedirs(got)
            argv = tool.get_file("bench", os.path.basename(big), got)
        else:
            argv = with_part_size(tool, tool.put_file(big, "bench"), args.part_mib << 20)
        start = time.monotonic()
        done = subprocess.run(argv, env=tool.env, stdin=subprocess.DEVNULL, capture_output=True, text=True)
        took = time.monotonic() - start
    finally:
        report = server.stop()
    status = "" if done.returncode == 0 else f" FAILED (exit {done.returncode}: {done.stderr.strip()[-200:]})"
    print(f"== {name}: {took:.2f} s{status}; moto (setup requests included): {report}", flush=True)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", nargs="?")
    p.add_argument("--mib", type=int, default=256)
    p.add_argument("--part-mib", type=int, default=8)
    p.add_argument("--down", action="store_true", help="profile a download instead of an upload")
    p.add_argument("--tools", default="orvex,aws,rclone")
    p.add_argument("--top", type=int, default=12)
    p.add_argument("--serve", nargs=2, metavar=("PORT", "REPORT"), help=argparse.SUPPRESS)
    args = p.parse_args(argv)
    if args.serve:
        return serve(int(args.serve[0]), args.serve[1], args.top)
    if not args.binary:
        p.error("the orvex binary is needed")
    work = tempfile.mkdtemp(prefix="moto-profile-")
    try:
        big = os.path.join(work, "large.bin")
        with open(big, "wb") as f:
            for _ in range(args.mib):
                f.write(os.urandom(1 << 20))
        what = "download" if args.down else f"upload in parts of {args.part_mib} MiB"
        print(f"one file of {args.mib} MiB, {what}, 10 at once", flush=True)
        for name in args.tools.split(","):
            if name == "orvex" or shutil.which(name):
                profile_tool(name, args, work, big)
            else:
                print(f"{name}: not installed, skipped")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
