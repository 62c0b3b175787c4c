"""What the storage benchmarks share: moto's S3 server on loopback (or
s3rver, or the Ceph object gateway), a counting front before it, and a
fresh HOME whose storage tool configuration points at a given address."""

import collections
import http.server
import os
import re
import socket
import socketserver
import subprocess
import sys
import threading
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def proxyless_env():
    """The environment without proxy variables: everything here is loopback."""
    return {k: v for k, v in os.environ.items() if k.lower() not in ("http_proxy", "https_proxy", "all_proxy")}


def _wait_for(port, proc, what):
    for _ in range(200):
        if proc.poll() is not None:
            break
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError(f"{what} did not start")


class Moto:
    """moto's server mode on a free loopback port, until stop(). With
    `request_log` (a file path) it keeps its access log there, so the
    requests a tool sent can be counted without a front in the way."""
    name = "moto"
    access_key, secret_key = "a", "b"

    def __init__(self, request_log=None):
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.log_path, self._log_seen = request_log, 0
        log = open(request_log, "w") if request_log else subprocess.DEVNULL
        self.proc = subprocess.Popen([sys.executable, "-m", "moto.server", "-H", "127.0.0.1", "-p", str(self.port)],
                                     stdout=subprocess.DEVNULL, stderr=log, env=proxyless_env())
        if request_log:
            log.close()
        _wait_for(self.port, self.proc, "moto server")

    def take_requests(self):
        """The requests logged since the last take, counted by kind (see
        request_kind); None without a request log."""
        if not self.log_path:
            return None
        with open(self.log_path, errors="replace") as f:
            lines = f.read().splitlines()
        fresh, self._log_seen = lines[self._log_seen:], len(lines)
        counts = collections.Counter()
        for line in fresh:
            found = re.search(r'"([A-Z]+) (\S+) HTTP/[\d.]+"', line)
            if found:
                method, target = found.groups()
                counts[request_kind(method, target)] += 1
        return dict(counts)

    def cpu_seconds(self):
        """The server process's CPU seconds (user and system) so far: what a
        tool's requests cost the server is the difference across its run."""
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def client(self):
        import boto3
        from botocore.config import Config
        return boto3.client("s3", endpoint_url=self.url, aws_access_key_id=self.access_key,
                            aws_secret_access_key=self.secret_key, region_name="us-east-1",
                            config=Config(s3={"addressing_style": "path"}, max_pool_connections=32))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class S3rver(Moto):
    """s3rver (npm) on a free loopback port, its data in `folder`; it checks
    signatures against its fixed key pair."""
    name = "s3rver"
    access_key = secret_key = "S3RVER"

    def __init__(self, binary, folder):
        self.log_path = None
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}"
        self.proc = subprocess.Popen([binary, "-d", folder, "-a", "127.0.0.1", "-p", str(self.port), "--silent",
                                      "--no-vhost-buckets"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=proxyless_env())
        _wait_for(self.port, self.proc, "s3rver")


class Rgw(Moto):
    """The Ceph object gateway that tools/rgw-start.sh brings up in `folder`
    (laid anew; removed at stop), with its test user's keys. Requests are
    counted from the gateway's own access lines (debug_rgw 1); its CPU is
    the gateway process's alone, as moto's is."""
    name = "rgw"
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools")

    def __init__(self, folder):
        self.folder = os.path.abspath(folder)
        started = subprocess.run([os.path.join(self.tools, "rgw-start.sh"), self.folder], env=proxyless_env(),
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=300)
        if started.returncode != 0:
            subprocess.run([os.path.join(self.tools, "rgw-stop.sh"), self.folder, "--remove"])
            raise RuntimeError("the gateway did not start:\n" + started.stderr[-3000:])
        values = dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
        self.url = values["RGW_ENDPOINT"]
        self.access_key, self.secret_key = values["RGW_ACCESS_KEY"], values["RGW_SECRET_KEY"]
        with open(os.path.join(self.folder, "run", "rgw.pid")) as f:
            self.proc = _Pid(int(f.read()))
        self.log_path = os.path.join(self.folder, "log", "client.rgw.log")
        self._log_seen = 0

    def take_requests(self):
        """As moto's, from the gateway's access lines. The gateway writes its
        log from a thread of its own: lines are read until each request begun
        has its access line (a few seconds at most)."""
        deadline = time.monotonic() + 5
        while True:
            with open(self.log_path, "rb") as f:
                f.seek(self._log_seen)
                data = f.read()
            complete = data[:data.rfind(b"\n") + 1].decode(errors="replace")
            begun = complete.count("====== starting new request")
            done = len(re.findall(r" beast: \S+: ", complete))
            if begun <= done or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self._log_seen += len(data[:data.rfind(b"\n") + 1])
        counts = collections.Counter()
        for found in re.finditer(r' beast: \S+: .*?"([A-Z]+) (\S+) HTTP/[\d.]+"', complete):
            counts[request_kind(*found.groups())] += 1
        return dict(counts)

    def stop(self):
        subprocess.run([os.path.join(self.tools, "rgw-stop.sh"), self.folder, "--remove"], timeout=60)


class _Pid:
    """What cpu_seconds needs of a process the benchmark did not start."""

    def __init__(self, pid):
        self.pid = pid


def request_kind(method, target):
    """A request's method, the query word that tells its kind, and
    "bucket" when it names no object (path-style addresses)."""
    path, _, query = target.partition("?")
    kind = method + (" bucket" if "/" not in path.strip("/") else "")
    for word in ("delete", "uploads", "uploadId", "list-type", "marker", "prefix", "location"):
        if re.search(rf"(^|&){word}(=|&|$)", query):
            return f"{kind} ?{word}"
    return kind


class _Forward(http.server.BaseHTTPRequestHandler):
    """Forwards every request to the server and counts it by kind."""
    protocol_version = "HTTP/1.1"
    front = None  # the CountingFront serving this handler

    def _body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            out = bytearray()
            while True:
                size = int(self.rfile.readline().split(b";")[0], 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b""):
                        pass
                    return bytes(out)
                out += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def forward(self):
        body = self._body()
        self.front.count(request_kind(self.command, self.path))
        skip = ("host", "expect", "connection", "content-length", "transfer-encoding")
        req = urllib.request.Request(self.front.upstream + self.path, data=body if self.command in ("PUT", "POST") else None,
                                     method=self.command,
                                     headers={k: v for k, v in self.headers.items() if k.lower() not in skip})
        req.add_header("Host", self.headers.get("Host", ""))
        if self.command in ("PUT", "POST"):
            req.add_header("Content-Length", str(len(body)))
            if "Content-Type" not in self.headers:  # urllib would say form data
                req.add_header("Content-Type", "application/xml" if self.command == "POST" else "application/octet-stream")
        try:
            reply = self.front.opener.open(req, timeout=300)
            status, headers, data = reply.status, reply.headers, reply.read()
        except urllib.error.HTTPError as e:
            status, headers, data = e.code, e.headers, e.read()
        self.send_response(status)
        for k, v in headers.items():
            if k.lower() not in ("content-length", "transfer-encoding", "connection"):
                self.send_header(k, v)
        # A HEAD reply keeps the object's length; it carries no body.
        length = headers.get("Content-Length") if self.command == "HEAD" else None
        self.send_header("Content-Length", length if length is not None else str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    do_GET = do_PUT = do_POST = do_DELETE = do_HEAD = forward

    def log_message(self, *args):
        pass


class CountingFront:
    """A loopback HTTP front that forwards to `upstream` and counts the
    requests it passes, by method and telling query word."""

    def __init__(self, upstream):
        self.upstream = upstream
        self.opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        self._counts = collections.Counter()
        self._lock = threading.Lock()
        handler = type("Forward", (_Forward,), {"front": self})
        self.server = socketserver.ThreadingTCPServer(("127.0.0.1", free_port()), handler)
        self.server.daemon_threads = True
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def count(self, kind):
        with self._lock:
            self._counts[kind] += 1

    def take(self):
        """The counts since the last take, and a fresh start."""
        with self._lock:
            counts, self._counts = dict(self._counts), collections.Counter()
        return counts

    def stop(self):
        self.server.shutdown()


def configure_orvex(binary, home, endpoint, env, access_key="a", secret_key="b"):
    """Writes the storage tool's configuration in `home` for `endpoint`:
    V4 signatures, no progress bar, no proxy."""
    subprocess.run([binary, "version"], env=env, input="y\n", text=True, stdout=subprocess.DEVNULL, check=True)
    subprocess.run([binary, "vlt", "config", f"-i={access_key}", f"-k={secret_key}", f"-e={endpoint}"], env=env,
                   stdout=subprocess.DEVNULL, check=True)
    cfg = os.path.join(home, ".vltutilconfig")
    with open(cfg) as f:
        text = f.read()
    for key, value in (("signature", "v4"), ("showProgressBar", "false"), ("proxyFromEnv", "false"),
                       ("showStartTime", "false")):
        text = re.sub(rf"^{key}=.*$", f"{key}={value}", text, flags=re.M)
    with open(cfg, "w") as f:
        f.write(text)
