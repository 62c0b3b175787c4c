#!/usr/bin/env python3
"""Writes tools/startup-order.txt: the functions and data objects that a
start of orvex touches, in the order it first touches them.

The link (cmake/Dependencies.cmake, ORVEX_FAST_START_LINK) hands the file to
lld as its symbol ordering: the sections holding these symbols are placed
first, side by side, so a start maps a few pages of code and data instead
of pages scattered over the whole binary. One mangled symbol per line. A
name that no longer exists is skipped by the linker and a new function that
is missing is merely placed among the rest: a stale file costs start-up
time, never correctness.

Regenerate it (`make startup-order`) after changes to what a start runs
(the configuration read, dispatch, the version or configure commands, the
libraries linked), then commit the new file:

    tools/startup-order.py [build/release/orvex] [--out tools/startup-order.txt]

It runs the built program under valgrind's lackey tool, which reports every
instruction and data address in execution order, for `version` and
`configure list` in a fresh HOME in the state a returning user has (first
run done, 1 and then 200 profiles, as bench/startup.py prepares it), then
for a warm signed API call with a tiny answer against a loopback stand-in
(as bench/large_answer.py prepares it), then for the storage tool's
listing, small and large (ranged, multipart) transfers and a folder
download against the project's benchmark server, and maps the first touch of each
address to the symbol of the binary that holds it. The call's path matters
as much as the start's: every page of code it touches stays resident, and a
large answer's peak memory counts it. Any position-dependent build of the
program (the default) serves: symbols are matched by name.
"""

import argparse
import bisect
import contextlib
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CASES = (("version",), ("configure", "list"))
PROFILE_COUNTS = (1, 200)
# nm's letters of functions and of data objects (read-only, initialised, zeroed).
SYMBOL_TYPES = set("tTwWiuvVdDbBrR")


def load_bench(name):
    path = os.path.join(ROOT, "bench", name + ".py")
    spec = importlib.util.spec_from_file_location("orvex_bench_" + name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


@contextlib.contextmanager
def call_run(binary, tmp):
    """(argv, env, cwd) of the traced API call, to be run while the stand-in
    serves (a large answer's print and query add a handful of symbols only:
    not worth lackey's minutes)."""
    root = os.path.join(tmp, "call")
    os.makedirs(root)
    with load_bench("large_answer").serving(binary, root) as (_, env, work, call, _standin):
        yield call[1:], env, work


# The storage tool's runs (args after the binary; {dir} is a local folder),
# against the project's benchmark server: what a transfer runs stays
# resident for its whole length, so its code laid side by side is memory a
# long download does not hold.
STORAGE_RUNS = (
    ("vlt", "ls", "vlt://src"),
    ("vlt", "cp", "vlt://src/", "{dir}/down", "-r", "-f", "-j=3", "-p=3"),
    ("vlt", "cp", "{dir}/down/", "vlt://src/up/", "-r", "-f", "-j=3", "-p=3"),
)
LARGE_MIB = 60  # above the ranged download's and the multipart upload's threshold


@contextlib.contextmanager
def storage_runs(binary, tmp):
    """(argv list, env) of the storage tool's traced runs, to be run while the
    benchmark server (built beside the program) serves."""
    server_binary = os.path.join(os.path.dirname(binary), "bench", "s3_floor", "s3_floor_server")
    if not os.access(server_binary, os.X_OK):
        sys.exit(f"startup-order: no benchmark server at {server_binary} (make build-all first)")
    floor = load_bench("vlt_floor")
    root = os.path.join(tmp, "vlt")
    served, home, local = (os.path.join(root, d) for d in ("served", "home", "local"))
    for d in (served, home, local):
        os.makedirs(d)
    # A few runs reach every path: a folder down holds small objects and a
    # ranged one, back up a multipart one.
    server = floor.FloorServer(server_binary, served, 2)
    try:
        s3 = floor.S3Conn(server)
        s3.request("PUT", "/src")
        s3.request("PUT", "/src/small", body=b"s" * 1024)
        large = os.path.join(root, "large.bin")
        with open(large, "wb") as f:
            f.write(os.urandom(LARGE_MIB << 20))
        s3.put_file(large, "/src/large")
        for i in range(20):
            s3.request("PUT", f"/src/tree/d{i % 3}/f{i}", body=b"t" * 4096)
        s3.close()
        env = dict(floor.proxyless_env(), NO_PROXY="*", HOME=home)
        floor.configure_orvex(binary, home, server.url, env)
        # The keys go on the command line: a start that derives the stored
        # ones without the SHA instructions valgrind hides takes lackey
        # minutes, and the other starts traced that derivation already.
        config = os.path.join(home, ".vltutilconfig")
        with open(config) as f:
            text = re.sub(r"^(ak|sk)=.*$", r"\1=", f.read(), flags=re.M)
        with open(config, "w") as f:
            f.write(text)
        keys = ("-i=a", "-k=b")
        yield [[a.format(dir=local) for a in run] + list(keys) for run in STORAGE_RUNS], env
    finally:
        server.stop()


def read_symbols(binary):
    """Sorted (start, end, name) of the binary's functions and data objects.
    A symbol without a size (hand-written assembly, the C runtime's start
    files) reaches to the next symbol."""
    out = subprocess.run(["nm", "--defined-only", "-n", "-S", binary], check=True,
                         capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        parts = line.split(maxsplit=3)
        if len(parts) == 3:
            parts.insert(1, "0")
        if len(parts) == 4 and parts[2] in SYMBOL_TYPES:
            rows.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    symbols = []
    for i, (start, size, name) in enumerate(rows):
        if not size:
            following = [r[0] for r in rows[i + 1:i + 8] if r[0] > start]
            size = following[0] - start if following else 0
        if size:
            symbols.append((start, start + size, name))
    symbols.sort()
    return symbols


def touched_addresses(binary, argv, env, cwd=None):
    """Distinct addresses the run reads, writes or executes, in first-touch
    order. lackey prints one line per access; awk drops repeats before
    python sees them."""
    script = ('valgrind --tool=lackey --trace-mem=yes --log-fd=3 "$@" 3>&1 >/dev/null 2>/dev/null'
              " | awk '$1 ~ /^[ILSM]$/ && !seen[$2]++ { print $2 }'")
    out = subprocess.run(["sh", "-c", script, "sh", binary, *argv], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                         check=True, capture_output=True, text=True).stdout
    addresses = []
    for line in out.splitlines():
        m = re.match(r"([0-9a-fA-F]+),", line)
        if m:
            addresses.append(int(m.group(1), 16))
    return addresses


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", nargs="?", default=os.path.join(ROOT, "build", "release", "orvex"))
    p.add_argument("--out", default=os.path.join(HERE, "startup-order.txt"))
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    for tool in ("valgrind", "nm"):
        if shutil.which(tool) is None:
            sys.exit(f"startup-order: {tool} is needed (Debian package "
                     f"{'valgrind' if tool == 'valgrind' else 'binutils'})")
    if not os.access(binary, os.X_OK):
        sys.exit(f"startup-order: no program at {binary} (build it first)")

    bench = load_bench("startup")
    build_env = bench._load_env_builder()
    symbols = read_symbols(binary)
    starts = [s[0] for s in symbols]
    order, seen = [], set()

    def add(addresses):
        for address in addresses:
            i = bisect.bisect_right(starts, address) - 1
            if i < 0 or address >= symbols[i][1]:
                continue
            name = symbols[i][2]
            if name not in seen:
                seen.add(name)
                order.append(name)

    with tempfile.TemporaryDirectory(prefix="orvex-order-") as tmp:
        for count in PROFILE_COUNTS:
            home = os.path.join(tmp, f"home-{count}")
            os.makedirs(home)
            env = build_env(home)
            bench.prepare_home(binary, home, env, count)
            for case in CASES:
                add(touched_addresses(binary, case, env))
        with call_run(binary, tmp) as (argv, env, cwd):
            add(touched_addresses(binary, argv, env, cwd))
        with storage_runs(binary, tmp) as (runs, env):
            for argv in runs:
                add(touched_addresses(binary, argv, env))
    if not order:
        sys.exit("startup-order: the traced runs touched no symbol of " + binary)
    tmp_out = args.out + ".tmp"
    with open(tmp_out, "w") as f:
        f.write("# Start-up ordering of the link, written by tools/startup-order.py.\n")
        f.writelines(name + "\n" for name in order)
    os.replace(tmp_out, args.out)
    print(f"startup-order: {len(order)} symbols written to {args.out}")


if __name__ == "__main__":
    main()
