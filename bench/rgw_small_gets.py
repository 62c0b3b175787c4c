#!/usr/bin/env python3
"""What each tool's small GETs cost the Ceph object gateway, and why: a
folder of small objects (2,000 of 4 KB) downloaded by orvex, rclone and
awscli through a byte-for-byte recording relay, then the recorded requests
sent again straight to the gateway, as recorded and changed one way at a
time (no Range header, one request per connection), with the gateway's CPU
seconds for each. Only measures; nothing here is a goal.

    bench/rgw_small_gets.py path/to/orvex [--files 2000] [--file-kb 4] [--jobs 10]
                            [--tools orvex,rclone,aws] [--rgw-dir build/rgw-gets]
"""

import argparse
import collections
import os
import shutil
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s3_loopback import Rgw, proxyless_env  # noqa: E402
from vlt_transfer import Aws, Orvex, Rclone, make_tree, same_tree, timed  # noqa: E402


class Relay:
    """A loopback TCP relay to the gateway that keeps each connection's
    request heads (GETs carry no body) and passes every byte unchanged."""

    def __init__(self, upstream_port):
        self.upstream = ("127.0.0.1", upstream_port)
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.url = f"http://127.0.0.1:{self.listener.getsockname()[1]}"
        self.lock = threading.Lock()
        self.connections = []  # per connection: its request heads (bytes)
        self.times = []  # (when, [method, target]) of every request
        threading.Thread(target=self._accept, daemon=True).start()

    def take(self):
        with self.lock:
            taken, self.connections, self.times = self.connections, [], []
        return taken

    def timeline(self, start):
        """When the listings and the object GETs went out, from `start`."""
        with self.lock:
            times = sorted(self.times)
        listings = [f"{t - start:.2f}" for t, (m, target) in times if b"?" in target and m == b"GET"]
        objects = [t - start for t, (m, target) in times if m == b"GET" and b"?" not in target]
        if not objects:
            return "no object GETs"
        half = objects[len(objects) // 2]
        return (f"listings at {', '.join(listings[:12])}{' ...' if len(listings) > 12 else ''} s; object GETs "
                f"from {objects[0]:.2f} s, half by {half:.2f} s, last at {objects[-1]:.2f} s")

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            heads = []
            with self.lock:
                self.connections.append(heads)
            server = socket.create_connection(self.upstream)
            for s in (client, server):
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            threading.Thread(target=self._up, args=(client, server, heads), daemon=True).start()
            threading.Thread(target=self._pipe, args=(server, client), daemon=True).start()

    def _up(self, src, dst, heads):
        pending = b""
        while data := self._recv(src):
            pending += data
            while b"\r\n\r\n" in pending:
                head, pending = pending.split(b"\r\n\r\n", 1)
                heads.append(head)
                self.times.append((time.monotonic(), head.split(b" ", 2)[:2]))
                length = content_length(head)
                if length:
                    pending = pending[length:]  # bodies are not kept
            dst.sendall(data)
        self._close(src, dst)

    def _pipe(self, src, dst):
        while data := self._recv(src):
            dst.sendall(data)
        self._close(src, dst)

    @staticmethod
    def _recv(s):
        try:
            return s.recv(65536)
        except OSError:
            return b""

    @staticmethod
    def _close(*sockets):
        for s in sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def stop(self):
        self.listener.close()


def content_length(head):
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            return int(value.strip() or 0)
    return 0


def header_names(head):
    return tuple(sorted(line.partition(b":")[0].strip().lower().decode() for line in head.split(b"\r\n")[1:]))


def header(head, wanted):
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == wanted:
            return value.strip().decode(errors="replace")
    return None


def summary(connections):
    """Requests, connections, and what the object GETs carried."""
    gets = [h for heads in connections for h in heads if h.startswith(b"GET ") and b"?" not in h.split(b" ")[1]]
    names = collections.Counter(header_names(h) for h in gets)
    ranges = collections.Counter("Range" if header(h, b"range") else "no Range" for h in gets)
    signed = collections.Counter((header(h, b"authorization") or "").partition("SignedHeaders=")[2].split(",")[0]
                                 for h in gets)
    return {
        "requests": sum(len(heads) for heads in connections),
        "connections": len(connections),
        "object GETs": len(gets),
        "ranges": dict(ranges),
        "header sets": {", ".join(k): v for k, v in names.most_common(3)},
        "signed headers": dict(signed.most_common(3)),
        "connection header": dict(collections.Counter(header(h, b"connection") for h in gets)),
    }


def send_heads(port, heads, per_connection, jobs):
    """Sends the request heads to the gateway on `jobs` threads, a new
    connection every `per_connection` requests, reading each answer whole."""
    chunks = [heads[i::jobs] for i in range(jobs)]
    failures = collections.Counter()

    def run(mine):
        for start in range(0, len(mine), per_connection):
            with socket.create_connection(("127.0.0.1", port)) as s:
                s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                reader = s.makefile("rb")
                for head in mine[start:start + per_connection]:
                    s.sendall(head + b"\r\n\r\n")
                    status = reader.readline().split(b" ")[1]
                    length = 0
                    while (line := reader.readline()) not in (b"\r\n", b""):
                        if line.lower().startswith(b"content-length:"):
                            length = int(line.split(b":")[1])
                    reader.read(length)
                    if status != b"200" and status != b"206":
                        failures[status.decode()] += 1

    threads = [threading.Thread(target=run, args=(c,)) for c in chunks]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return dict(failures)


def without(head, name):
    return b"\r\n".join(line for line in head.split(b"\r\n") if line.partition(b":")[0].strip().lower() != name)


def closing(head):
    return without(head, b"connection") + b"\r\nConnection: close"


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary")
    p.add_argument("--files", type=int, default=2000)
    p.add_argument("--file-kb", type=int, default=4)
    p.add_argument("--jobs", type=int, default=10)
    p.add_argument("--tools", default="orvex,rclone,aws")
    p.add_argument("--rgw-dir", default="build/rgw-gets")
    args = p.parse_args(argv)
    work = tempfile.mkdtemp(prefix="rgw-gets-")
    gateway = Rgw(args.rgw_dir)
    relay = Relay(int(gateway.url.rsplit(":", 1)[1]))
    try:
        tree = os.path.join(work, "tree")
        make_tree(tree, args.files, args.file_kb * 1024)
        env = dict(proxyless_env(), NO_PROXY="*")
        s3 = gateway.client()
        s3.create_bucket(Bucket="gets")
        os.makedirs(os.path.join(work, "home-up"))
        uploader = Orvex(os.path.abspath(args.binary), os.path.join(work, "home-up"), env, args.jobs, gateway)
        status, *_ = timed(uploader.put_tree(tree, "gets", "tree"), uploader.env)
        print(f"{args.files} objects of {args.file_kb} KB put (exit {status}); "
              f"load average {' '.join(open('/proc/loadavg').read().split()[:3])}", flush=True)
        recorded = {}
        for name in args.tools.split(","):
            home = os.path.join(work, f"home-{name}")
            os.makedirs(home)
            if name != "orvex" and not shutil.which(name):
                print(f"{name}: not installed, skipped")
                continue
            relayed = type("Relayed", (), {"url": relay.url, "access_key": gateway.access_key,
                                           "secret_key": gateway.secret_key})
            tool = Orvex(os.path.abspath(args.binary), home, env, args.jobs, relayed) if name == "orvex" else \
                (Aws if name == "aws" else Rclone)(home, env, args.jobs, relayed)
            got = os.path.join(work, f"got-{name}")
            relay.take()
            before, start = gateway.cpu_seconds(), time.monotonic()
            status, took, cpu, _ = timed(tool.get_tree("gets", "tree", got), tool.env)
            gateway_cpu = gateway.cpu_seconds() - before
            timeline = relay.timeline(start)
            connections = relay.take()
            ok = "ok" if status == 0 and same_tree(got, tree) else "FAILED"
            shutil.rmtree(got, ignore_errors=True)
            print(f"\n{name}: {took:.2f} s, CPU {cpu:.2f} s, gateway CPU {gateway_cpu:.2f} s "
                  f"({gateway_cpu / args.files * 1000:.3f} ms per object), files {ok}", flush=True)
            for k, v in summary(connections).items():
                print(f"  {k}: {v}")
            print(f"  {timeline}")
            recorded[name] = [h for heads in connections for h in heads
                              if h.startswith(b"GET ") and b"?" not in h.split(b" ")[1]]
        # The same requests again, straight to the gateway (signatures hold
        # for minutes), as sent and changed one way at a time.
        port = int(gateway.url.rsplit(":", 1)[1])
        print("\ngateway CPU ms per object GET, the recorded requests sent again on "
              f"{args.jobs} connections (keep-alive unless said):", flush=True)
        for name, heads in recorded.items():
            variants = [("as sent", heads, 10 ** 9), ("one request per connection", [closing(h) for h in heads], 1)]
            if any(header(h, b"range") for h in heads) and not any(
                    "range" in (header(h, b"authorization") or "") for h in heads):
                variants.append(("without Range", [without(h, b"range") for h in heads], 10 ** 9))
            for what, sent, per_connection in variants:
                for _ in range(2):  # the first round warms the gateway's caches
                    before, start = gateway.cpu_seconds(), time.monotonic()
                    failures = send_heads(port, sent, per_connection, args.jobs)
                    used, took = gateway.cpu_seconds() - before, time.monotonic() - start
                print(f"  {name:<7} {what:<28} {used / len(sent) * 1000:.3f} ms  ({took:.2f} s wall)"
                      + (f"  failures {failures}" if failures else ""), flush=True)
    finally:
        relay.stop()
        gateway.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
