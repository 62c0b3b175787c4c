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
import collections
import http.server
import os
import shutil
import socket
import socketserver
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import boto3
from botocore.config import Config


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Counter(http.server.BaseHTTPRequestHandler):
    """Forwards every request to the server and counts it."""
    upstream = ""
    counts = collections.Counter()
    protocol_version = "HTTP/1.1"

    def forward(self):
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        kind = self.command + (" ?delete" if "delete" in self.path.split("?", 1)[-1] and self.command == "POST" else "")
        Counter.counts[kind] += 1
        req = urllib.request.Request(self.upstream + self.path, data=body or None, method=self.command,
                                     headers={k: v for k, v in self.headers.items()
                                              if k.lower() not in ("host", "expect", "connection", "content-length")})
        req.add_header("Host", self.headers.get("Host", ""))
        if body and "Content-Type" not in self.headers:
            req.add_header("Content-Type", "application/xml")  # urllib would say form data
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            reply = opener.open(req, timeout=120)
            status, headers, data = reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as e:
            status, headers, data = e.code, e.headers, e.read()
        self.send_response(status)
        for k, v in headers.items():
            if k.lower() not in ("content-length", "transfer-encoding", "connection"):
                self.send_header(k, v)
        # A HEAD reply has no body but tells the object's length.
        length = headers.get("Content-Length", "0") if self.command == "HEAD" else str(len(data))
        self.send_header("Content-Length", length)
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_PUT = do_POST = do_DELETE = do_HEAD = forward

    def log_message(self, *args):
        pass


def fill(s3, bucket, n):
    s3.create_bucket(Bucket=bucket)
    for i in range(n):
        s3.put_object(Bucket=bucket, Key=f"p/{i:06d}", Body=b"")


def run(name, argv, env, front, counts):
    counts.clear()
    start = time.monotonic()
    result = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, input="")
    took = time.monotonic() - start
    print(f"{name:<28} exit {result.returncode}  {took:7.2f} s  requests {dict(counts)}")


def rclone_env(env):
    """Its S3 client refuses a CA bundle for a plain-HTTP endpoint."""
    return {k: v for k, v in env.items() if k != "AWS_CA_BUNDLE"}


class Bench:
    """moto's server on loopback behind the counting forwarder, and a fresh
    HOME whose tool configuration points at the forwarder."""

    def __init__(self, binary, prefix):
        env = {k: v for k, v in os.environ.items() if k.lower() not in ("http_proxy", "https_proxy", "all_proxy")}
        port = free_port()
        self.moto = subprocess.Popen([sys.executable, "-m", "moto.server", "-H", "127.0.0.1", "-p", str(port)],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        Counter.upstream = f"http://127.0.0.1:{port}"
        front_port = free_port()
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", front_port), Counter)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.front = f"http://127.0.0.1:{front_port}"
        self.home = tempfile.mkdtemp(prefix=prefix)
        time.sleep(2)
        self.s3 = boto3.client("s3", endpoint_url=Counter.upstream, aws_access_key_id="a", aws_secret_access_key="b",
                               region_name="us-east-1", config=Config(s3={"addressing_style": "path"}))
        self.env = dict(env, HOME=self.home, NO_PROXY="*")
        subprocess.run([binary, "version"], env=self.env, input="y\n", text=True, stdout=subprocess.DEVNULL)
        subprocess.run([binary, "vlt", "config", "-i=a", "-k=b", f"-e={self.front}"], env=self.env,
                       stdout=subprocess.DEVNULL)
        cfg = os.path.join(self.home, ".vltutilconfig")
        text = open(cfg).read().replace("signature=v2", "signature=v4").replace("showProgressBar=true",
                                                                                 "showProgressBar=false")
        open(cfg, "w").write(text)

    def close(self):
        self.server.shutdown()
        self.moto.terminate()
        self.moto.wait(timeout=10)
        shutil.rmtree(self.home, ignore_errors=True)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--objects", type=int, default=20000)
    args = p.parse_args(argv)
    bench = Bench(args.binary, "vlt-rm-bench-")
    s3, env, front = bench.s3, bench.env, bench.front
    try:
        print(f"{args.objects} objects under one prefix")
        fill(s3, "bench-orvex", args.objects)
        run("orvex vlt rm -r -f", [args.binary, "vlt", "rm", "vlt://bench-orvex/p/", "-r", "-f"], env, front,
            Counter.counts)
        if shutil.which("aws"):
            fill(s3, "bench-aws", args.objects)
            run("aws s3 rm --recursive", ["aws", "--endpoint-url", front, "s3", "rm", "--recursive", "s3://bench-aws/p/"],
                dict(env, AWS_ACCESS_KEY_ID="a", AWS_SECRET_ACCESS_KEY="b", AWS_DEFAULT_REGION="us-east-1"), front,
                Counter.counts)
        else:
            print("aws: not installed, skipped")
        if shutil.which("rclone"):
            fill(s3, "bench-rclone", args.objects)
            remote = f":s3,provider=Other,access_key_id=a,secret_access_key=b,endpoint='{front}':bench-rclone/p"
            run("rclone purge", ["rclone", "purge", remote], rclone_env(env), front, Counter.counts)
        else:
            print("rclone: not installed, skipped")
    finally:
        bench.close()


if __name__ == "__main__":
    main()
