#!/usr/bin/env python3
"""Storage transfers at the machine's limit: `orvex vlt cp` beside rclone,
curl and the plain copy that is the floor, on a server that costs almost
nothing (build/release/bench/s3_floor/s3_floor_server: epoll, bodies in
tmpfs, sendfile).

Three cases, the tools taking turns in each round (so the load of the
machine falls alike on all), best of N rounds:
  - one large file (default 2 GiB) downloaded into a tmpfs folder;
  - the same file uploaded from tmpfs;
  - a folder of many small files (default 20,000 of 1 KB) downloaded into tmpfs.
The tools: orvex `vlt cp ... -f` (-r for the folder) with -j and -p at
--jobs; rclone `copy --transfers=<jobs>` on an s3 remote (provider Other,
path style); curl with one stream (-T for the upload, -Z with
--parallel-max <jobs> and the object names for the folder); the limit:
`cat` for one file (into the folder; to /dev/null for the upload: reading
alone) and `cp -r` for the folder.

Before each run of a large file, as much tmpfs as the file is taken and
freed, so that every tool starts with memory the machine has just had in use
(see recycle_memory).

Every result is checked (sizes, and a digest of every byte that arrived,
on the server for uploads) after its run, outside the timing. Printed:
each run's seconds, CPU seconds of the tool (user + system, from wait4),
peak memory and the server's CPU seconds; then the table, with the least
time and the least CPU of the rounds, and peak memory. Exits non-zero when
a run failed.

    bench/vlt_floor.py path/to/orvex [--server path/to/s3_floor_server]
                       [--big-mib 2048] [--files 20000] [--file-kb 1]
                       [--rounds 5] [--jobs 10] [--tools orvex,rclone,curl,limit]
                       [--tmpfs /dev/shm] [--threads 4] [--cases down,up,many]
                       [--request-log FILE]
"""

import argparse
import hashlib
import http.client
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from s3_loopback import configure_orvex, proxyless_env  # noqa: E402

TOOLS = ("orvex", "rclone", "curl", "limit")


class FloorServer:
    """The benchmark server on a port the kernel picks, until stop()."""

    def __init__(self, binary, folder, threads, request_log=None):
        argv = [binary, "--threads", str(threads), "--dir", folder] + (["--log"] if request_log else [])
        errors = open(request_log, "w") if request_log else subprocess.DEVNULL
        self.proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=errors, text=True, env=proxyless_env())
        if request_log:
            errors.close()
        line = self.proc.stdout.readline().strip()
        if not line.startswith("http://127.0.0.1:"):
            self.proc.kill()
            raise RuntimeError(f"{binary} did not start (see its standard error)")
        self.url = line
        self.host, self.port = "127.0.0.1", int(line.rpartition(":")[2])

    def cpu_seconds(self):
        with open(f"/proc/{self.proc.pid}/stat") as f:
            fields = f.read().rpartition(")")[2].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


class S3Conn:
    """One keep-alive connection for setting up and checking: buckets, the
    objects to download, the uploads to read back."""

    def __init__(self, server):
        self.conn = http.client.HTTPConnection(server.host, server.port, timeout=120)

    def request(self, method, path, body=None, headers=None, want=(200,)):
        self.conn.request(method, path, body=body, headers=headers or {})
        answer = self.conn.getresponse()
        data = answer.read()
        if answer.status not in want:
            raise RuntimeError(f"{method} {path}: {answer.status} {data[:300]!r}")
        return answer, data

    def put_file(self, path, key):
        """PUT of a file's bytes, sent with sendfile."""
        size = os.path.getsize(path)
        self.conn.putrequest("PUT", key)
        self.conn.putheader("Content-Length", str(size))
        self.conn.endheaders()
        with open(path, "rb") as f:
            self.conn.sock.sendfile(f)
        answer = self.conn.getresponse()
        data = answer.read()
        if answer.status != 200:
            raise RuntimeError(f"PUT {key}: {answer.status} {data[:300]!r}")

    def digest_of(self, key):
        """The size and digest of an object's bytes, or (None, None) when it is missing."""
        self.conn.request("GET", key)
        answer = self.conn.getresponse()
        if answer.status != 200:
            answer.read()
            return None, None
        h, size = hashlib.sha1(), 0
        while chunk := answer.read(1 << 20):
            h.update(chunk)
            size += len(chunk)
        return size, h.hexdigest()

    def close(self):
        self.conn.close()


def digest_file(path):
    h = hashlib.sha1()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 20):
            h.update(chunk)
    return h.hexdigest()


def make_big(path, mib):
    with open(path, "wb") as f:
        for _ in range(mib // 16):
            f.write(os.urandom(16 << 20))
        f.write(os.urandom((mib % 16) << 20))


def small_names(count):
    return [f"d{i // 100:03d}/f{i:06d}" for i in range(count)]


def make_tree(folder, names, size):
    """The small files, and the MD5 of each (what the check compares)."""
    md5s = {}
    for name in names:
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        data = os.urandom(size)
        with open(path, "wb") as f:
            f.write(data)
        md5s[name] = hashlib.md5(data).hexdigest()
    return md5s


def same_tree(got, want_md5s, size):
    """True when `got` holds exactly the files named in `want_md5s`, each of
    `size` bytes with its MD5."""
    found = 0
    for d, _, files in os.walk(got):
        for n in files:
            name = os.path.relpath(os.path.join(d, n), got)
            path = os.path.join(d, n)
            if name not in want_md5s or os.path.getsize(path) != size:
                return False
            with open(path, "rb") as f:
                if hashlib.md5(f.read()).hexdigest() != want_md5s[name]:
                    return False
            found += 1
    return found == len(want_md5s)


class Run:
    def __init__(self, status, seconds, cpu, peak_mib, server_cpu):
        self.status, self.seconds, self.cpu, self.peak, self.server_cpu = status, seconds, cpu, peak_mib, server_cpu
        self.checked = False

    @property
    def ok(self):
        return self.status == 0 and self.checked


def timed(argv, env, server, stdout=None, timeout=900):
    """Runs argv; its exit status, seconds, CPU seconds (user + system of it
    and what it waited for, from wait4), peak MiB, and the server's CPU
    seconds meanwhile.

    The peak comes from /usr/bin/time, which runs the tool: a child forked
    from this python carries the python's peak through exec, one forked
    from time does not. time's own CPU (a millisecond) counts with the tool's."""
    server_before = server.cpu_seconds()
    with tempfile.NamedTemporaryFile("r", suffix=".peak") as peak, tempfile.TemporaryFile() as errors:
        out = open(stdout, "wb") if stdout else subprocess.DEVNULL
        start = time.monotonic()
        try:
            proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", peak.name, *argv], env=env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=errors)
        finally:
            if stdout:
                out.close()
        # A run that hangs is killed, and fails.
        killer = threading.Timer(timeout, proc.kill)
        killer.start()
        try:
            _, status, usage = os.wait4(proc.pid, 0)
        finally:
            killer.cancel()
        took = time.monotonic() - start
        peak_kib = peak.read().strip().splitlines()
        errors.seek(0)
        err = errors.read().decode(errors="replace")
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        print(f"    {os.path.basename(argv[0])} exit {proc.returncode}: {err.strip()[-400:]}", flush=True)
    peak_mib = int(peak_kib[-1]) / 1024 if peak_kib and peak_kib[-1].isdigit() else float("nan")
    return Run(proc.returncode, took, usage.ru_utime + usage.ru_stime, peak_mib, server.cpu_seconds() - server_before)


class Tools:
    """The command line of each tool for each case."""

    def __init__(self, args, server, work):
        self.server, self.jobs = server, args.jobs
        base = dict(proxyless_env(), NO_PROXY="*")
        self.env = {}
        home = os.path.join(work, "home-orvex")
        os.makedirs(home)
        self.orvex = os.path.abspath(args.binary)
        self.env["orvex"] = dict(base, HOME=home)
        configure_orvex(self.orvex, home, server.url, self.env["orvex"])
        home = os.path.join(work, "home-rclone")
        os.makedirs(home)
        # rclone's S3 client fails on a CA bundle it cannot attach, even over plain http.
        self.env["rclone"] = {k: v for k, v in base.items() if k != "AWS_CA_BUNDLE"}
        self.env["rclone"].update(HOME=home, RCLONE_CONFIG=os.path.join(home, "rclone.conf"))
        self.env["curl"] = self.env["limit"] = dict(base, HOME=work)

    def _orvex(self, *words):
        return [self.orvex, "vlt", "cp", *words, "-f", f"-j={self.jobs}", f"-p={self.jobs}"]

    def _remote(self, path):
        return (f":s3,provider=Other,access_key_id=a,secret_access_key=b,region=us-east-1,"
                f"endpoint='{self.server.url}':{path}")

    def _rclone(self, src, dst):
        return ["rclone", "copy", src, dst, "-q", f"--transfers={self.jobs}"]

    def download(self, tool, key, folder, src):
        """argv (and a file for its standard output) fetching object `key` of bucket src into `folder`."""
        name = os.path.basename(key)
        if tool == "orvex":
            return self._orvex(f"vlt://src/{key}", folder + "/"), None
        if tool == "rclone":
            return self._rclone(self._remote(f"src/{key}"), folder), None
        if tool == "curl":
            return ["curl", "-sS", "-f", "-o", os.path.join(folder, name), f"{self.server.url}/src/{key}"], None
        return ["cat", src], os.path.join(folder, name)

    def upload(self, tool, path, bucket):
        name = os.path.basename(path)
        if tool == "orvex":
            return self._orvex(path, f"vlt://{bucket}/"), None
        if tool == "rclone":
            return self._rclone(path, self._remote(f"{bucket}/")), None
        if tool == "curl":
            return ["curl", "-sS", "-f", "-o", "/dev/null", "-T", path, f"{self.server.url}/{bucket}/{name}"], None
        return ["cat", path], "/dev/null"

    def download_tree(self, tool, prefix, names, folder, src, work):
        if tool == "orvex":
            return self._orvex(f"vlt://src/{prefix}/", folder, "-r", "-flat"), None
        if tool == "rclone":
            return self._rclone(self._remote(f"src/{prefix}"), folder), None
        if tool == "curl":
            config = os.path.join(work, "curl-many.conf")
            with open(config, "w") as f:
                for name in names:
                    f.write(f'url = "{self.server.url}/src/{prefix}/{name}"\noutput = "{folder}/{name}"\n')
            return ["curl", "-sS", "-f", "--create-dirs", "-Z", "--parallel-max", str(self.jobs), "-K", config], None
        return ["cp", "-r", src, folder], None


def recycle_memory(work, mib):
    """Takes and frees `mib` MiB of tmpfs. A virtual machine that hands
    long-free memory back to its host makes the first writer after a quiet
    spell pay the host's faults: without this, the first tool of a round paid
    them (seconds for 2 GiB) and the others, each run right after the one
    before had freed its copy, did not. Every run now follows a free."""
    path = os.path.join(work, "recycled")
    fd = os.open(path, os.O_CREAT | os.O_WRONLY | os.O_TRUNC, 0o600)
    try:
        os.posix_fallocate(fd, 0, mib << 20)
    finally:
        os.close(fd)
        os.unlink(path)


def each_round(args, tools, server, work, cases):
    """Every case's runs: {case: {tool: [Run, ...]}}."""
    s3 = S3Conn(server)
    runs = {case: {t: [] for t in args.tools} for case in cases}
    big = os.path.join(work, "big.bin")
    tree = os.path.join(work, "many")
    names = small_names(args.files)
    for bucket in ["src"] + [f"up-{t}" for t in args.tools]:
        s3.request("PUT", f"/{bucket}")
    if {"down", "up"} & set(cases):
        make_big(big, args.big_mib)
        big_digest = digest_file(big)
        if "down" in cases:
            s3.put_file(big, "/src/big.bin")
    if "many" in cases:
        md5s = make_tree(tree, names, args.file_kb * 1024)
        for name in names:
            with open(os.path.join(tree, name), "rb") as f:
                s3.request("PUT", f"/src/many/{name}", body=f.read())
    print(f"set up: {args.big_mib} MiB file, {args.files} files of {args.file_kb} KB; load {load()}", flush=True)

    for r in range(args.rounds):
        for case in cases:
            for tool in args.tools:
                folder = os.path.join(work, f"got-{tool}")
                os.makedirs(folder, exist_ok=True)
                if case in ("down", "up"):
                    recycle_memory(work, args.big_mib)
                if case == "down":
                    argv, out = tools.download(tool, "big.bin", folder, big)
                    run = timed(argv, tools.env[tool], server, out)
                    got = os.path.join(folder, "big.bin")
                    run.checked = (os.path.isfile(got) and os.path.getsize(got) == os.path.getsize(big)
                                   and digest_file(got) == big_digest)
                elif case == "up":
                    argv, out = tools.upload(tool, big, f"up-{tool}")
                    run = timed(argv, tools.env[tool], server, out)
                    if tool == "limit":
                        run.checked = run.status == 0
                    else:
                        key = f"/up-{tool}/big.bin"
                        run.checked = s3.digest_of(key) == (os.path.getsize(big), big_digest)
                        # Frees the tmpfs the copy took.
                        s3.request("DELETE", key, want=(204,))
                else:
                    dest = os.path.join(folder, "many")
                    argv, out = tools.download_tree(tool, "many", names, dest, tree, work)
                    run = timed(argv, tools.env[tool], server, out)
                    run.checked = same_tree(dest, md5s, args.file_kb * 1024)
                shutil.rmtree(folder)
                runs[case][tool].append(run)
                print(f"  round {r + 1} {case:<4} {tool:<6} {run.seconds:7.2f} s  CPU {run.cpu:6.2f} s  "
                      f"peak {run.peak:7.1f} MiB  server CPU {run.server_cpu:5.2f} s"
                      + ("" if run.ok else "  FAILED"), flush=True)
    s3.close()
    return runs


def load():
    """The load average of the last minute."""
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def table(args, runs, cases, load_before):
    """The least time and the least CPU of the rounds for each tool."""
    size = f"{args.big_mib / 1024:g} GiB" if args.big_mib % 1024 == 0 else f"{args.big_mib} MiB"
    titles = {"down": f"{size} download to tmpfs", "up": f"{size} upload from tmpfs",
              "many": f"{args.files:,} x {args.file_kb} KB download to tmpfs"}
    heads = {"orvex": "orvex: time / CPU s", "rclone": "rclone", "curl": "curl (one stream; `-Z` for many)",
             "limit": "the limit (`cat`; `cp -r` for many)"}
    print(f"\n| case (best of {args.rounds}, one run, load {load_before} to {load()}) | "
          + " | ".join(heads[t] for t in args.tools) + " |")
    print("|---" * (len(args.tools) + 1) + "|")
    for case in cases:
        cells = []
        for tool in args.tools:
            done = runs[case][tool]
            if not done:
                cells.append("-")
                continue
            cell = f"{min(r.seconds for r in done):.2f} / {min(r.cpu for r in done):.2f}"
            if case == "up" and tool == "limit":
                cell = "reading alone " + cell
            cells.append(cell + ("" if all(r.ok for r in done) else " FAILED"))
        print(f"| {titles[case]} | " + " | ".join(cells) + " |")
    print("\npeak memory (MiB, the largest of the rounds): " + "; ".join(
        f"{case}: " + ", ".join(f"{t} {max(r.peak for r in runs[case][t]):.1f}" for t in args.tools if runs[case][t])
        for case in cases))
    best = {(case, t): (min(r.seconds for r in done), min(r.cpu for r in done))
            for case in cases for t, done in runs[case].items() if done}
    ratios = []
    for case, what in (("down", "download"), ("up", "upload")):
        if (case, "orvex") in best and (case, "curl") in best:
            ratios.append(f"{what} CPU {best[case, 'orvex'][1] / best[case, 'curl'][1]:.2f}x curl's")
    if ("down", "orvex") in best and ("down", "limit") in best:
        ratios.append(f"download time {best['down', 'orvex'][0] / best['down', 'limit'][0]:.2f}x cat's")
    if ("many", "orvex") in best:
        ratios.append(f"{best['many', 'orvex'][1] / args.files * 1e6:.0f} µs CPU a small file")
    if ratios:
        print("orvex: " + "; ".join(ratios), flush=True)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", help="the orvex to measure")
    p.add_argument("--server", default=os.path.join(here, "..", "build", "release", "bench", "s3_floor",
                                                    "s3_floor_server"))
    p.add_argument("--big-mib", type=int, default=2048, help="the large file's size in MiB")
    p.add_argument("--files", type=int, default=20000, help="the small files of the folder")
    p.add_argument("--file-kb", type=int, default=1)
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--jobs", type=int, default=10, help="orvex -j and -p, rclone --transfers, curl -Z --parallel-max")
    p.add_argument("--tools", default=",".join(TOOLS))
    p.add_argument("--cases", default="down,up,many")
    p.add_argument("--tmpfs", default="/dev/shm", help="the folder (tmpfs) of the files and the server's bodies")
    p.add_argument("--threads", type=int, default=4, help="the server's threads")
    p.add_argument("--request-log", help="a file for the server's line a request (method, target, status, length)")
    args = p.parse_args(argv)
    cases = [c for c in args.cases.split(",") if c]
    if any(c not in ("down", "up", "many") for c in cases) or args.rounds < 1 or args.big_mib < 1 or args.files < 1:
        p.error("cases are down, up and many; rounds, --big-mib and --files are at least 1")
    args.tools = [t for t in args.tools.split(",") if t]
    if any(t not in TOOLS for t in args.tools):
        p.error(f"tools are {', '.join(TOOLS)}")
    for tool, command in (("rclone", "rclone"), ("curl", "curl")):
        if tool in args.tools and not shutil.which(command):
            print(f"{tool}: not installed (`make bench-deps`), skipped")
            args.tools.remove(tool)
    if not os.access(args.server, os.X_OK):
        sys.exit(f"vlt_floor: {args.server} is missing (make bench builds it)")

    work = tempfile.mkdtemp(prefix="vlt-floor-", dir=args.tmpfs)
    server = None
    try:
        server = FloorServer(args.server, work, args.threads, args.request_log)
        print(f"s3_floor_server {server.url}, {args.threads} threads; {args.jobs} jobs; {os.cpu_count()} cores",
              flush=True)
        load_before = load()
        runs = each_round(args, Tools(args, server, work), server, work, cases)
        table(args, runs, cases, load_before)
    finally:
        if server:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)
    failed = [f"{case} {tool}" for case in cases for tool in args.tools if not all(r.ok for r in runs[case][tool])]
    if failed:
        sys.exit("vlt_floor: failed: " + ", ".join(failed))


if __name__ == "__main__":
    main()
