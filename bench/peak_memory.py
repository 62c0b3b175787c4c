#!/usr/bin/env python3
"""What orvex's resident memory is made of at its peak, against a loopback
stand-in.

For a warm signed call with a tiny answer, the ~20 MB list answer of
bench/large_answer.py printed as JSON, and the same answer through
`--cli-query=servers[*].{n: name, z: zone, m: metadata.owner}`: the peak
(ru_maxrss, the median of --reps runs), then one more run stopped (SIGSTOP)
as its resident size first comes within --slack KiB of that peak, and its
/proc/<pid>/smaps summed per mapped file: anonymous memory (the heap, the
body, the held result, stacks) apart from file-backed pages (the program's
and the libraries' code and read-only data, which are clean and shared with
the page cache, yet counted in the resident size).

    bench/peak_memory.py path/to/orvex [--reps 5] [--cases tiny,json,query] [--by-mapping]
"""

import argparse
import collections
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import large_answer  # noqa: E402

QUERY = "--cli-query=servers[*].{n: name, z: zone, m: metadata.owner}"

# Starts the command, prints its pid, then its peak. A child of this small
# process starts from its small address space (see bench/large_answer.py).
LAUNCH = r"""
import os, subprocess, sys
p = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
print(p.pid, flush=True)
_, status, usage = os.wait4(p.pid, 0)
print(usage.ru_maxrss, os.waitstatus_to_exitcode(status), flush=True)
"""


def read_smaps(pid):
    """(name, permissions, size kB, {field: kB}) of each mapping of `pid`."""
    maps = []
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            parts = line.split()
            if not parts[0].endswith(":"):
                lo, hi = parts[0].split("-")
                maps.append((parts[5] if len(parts) > 5 else "[anon]", parts[1],
                             (int(hi, 16) - int(lo, 16)) // 1024, {}))
            elif len(parts) >= 2 and parts[1].isdigit():
                maps[-1][3][parts[0][:-1]] = int(parts[1])
    return maps


def resident_kb(pid):
    with open(f"/proc/{pid}/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def run(argv, env, cwd, stop_at_kb=None):
    """The peak resident KiB of one run, and its mappings when it was
    stopped at `stop_at_kb` (None when it never got there)."""
    launcher = subprocess.Popen([sys.executable, "-c", LAUNCH, *argv], env=env, cwd=cwd,
                                stdout=subprocess.PIPE, text=True)
    pid = int(launcher.stdout.readline())
    maps = None
    if stop_at_kb is not None:
        try:
            # A finished child's statm reads 0 until it is reaped.
            while (rss := resident_kb(pid)) != 0:
                if rss >= stop_at_kb:
                    os.kill(pid, signal.SIGSTOP)
                    try:
                        maps = read_smaps(pid)
                    finally:
                        os.kill(pid, signal.SIGCONT)
                    break
        except (FileNotFoundError, ProcessLookupError):
            pass
    peak, rc = (int(x) for x in launcher.stdout.readline().split())
    launcher.wait()
    if rc != 0:
        raise SystemExit(f"{' '.join(argv[:3])}... failed ({rc})")
    return peak, maps


def summary(maps, by_mapping):
    rows = collections.defaultdict(collections.Counter)
    for name, perm, size, fields in maps:
        key = os.path.basename(name) if name.startswith("/") else name
        if by_mapping:
            key += " " + perm
        row = rows[key]
        row["rss"] += fields.get("Rss", 0)
        row["anon"] += fields.get("Anonymous", 0)
        row["size"] += size
    total = sum(r["rss"] for r in rows.values())
    anon = sum(r["anon"] for r in rows.values())
    lines = [f"  resident {total / 1024:6.2f} MiB: anonymous {anon / 1024:6.2f}, file-backed {(total - anon) / 1024:6.2f}",
             f"    {'mapping':<34}{'rss MiB':>9}{'anon MiB':>10}{'mapped MiB':>12}"]
    for key, r in sorted(rows.items(), key=lambda kv: -kv[1]["rss"]):
        if r["rss"] >= 64:
            lines.append(f"    {key:<34}{r['rss'] / 1024:>9.2f}{r['anon'] / 1024:>10.2f}{r['size'] / 1024:>12.1f}")
    return "\n".join(lines)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", help="path of the orvex program")
    p.add_argument("--reps", type=int, default=5, help="runs of each case for its peak (default 5)")
    p.add_argument("--slack", type=int, default=256, help="KiB below the peak at which a run is stopped (default 256)")
    p.add_argument("--cases", default="tiny,json,query", help="cases to run (default tiny,json,query)")
    p.add_argument("--by-mapping", action="store_true", help="one row per file and permissions, not per file")
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    root = tempfile.mkdtemp(prefix="orvex-bench-peak-")
    try:
        with large_answer.serving(binary, root) as (current, env, work, call, _):
            return measure(args, current, env, work, call)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def measure(args, current, env, work, call):
    big = json.dumps(large_answer.make_list(20)).encode()
    cases = {"tiny": (large_answer.TINY, []), "json": (big, []), "query": (big, [QUERY])}
    print(f"peak memory ({args.binary}); the list answer is {len(big) / 2**20:.2f} MiB")
    for name in args.cases.split(","):
        body, extra = cases[name]
        current["r"] = large_answer.reply(body)
        run(call + extra, env, work)  # warms the caches the call keeps
        peaks = sorted(run(call + extra, env, work)[0] for _ in range(args.reps))
        median = peaks[len(peaks) // 2]
        print(f"== {name}: peak {median / 1024:.2f} MiB (min {peaks[0] / 1024:.2f}, max {peaks[-1] / 1024:.2f})"
              + (f", {median / (len(body) / 1024):.2f}x the answer" if len(body) > 2**20 else ""))
        for _ in range(5):  # a run may end before the poll sees it that high
            _, maps = run(call + extra, env, work, median - args.slack)
            if maps:
                print(summary(maps, args.by_mapping), flush=True)
                break
    return 0


if __name__ == "__main__":
    sys.exit(main())
