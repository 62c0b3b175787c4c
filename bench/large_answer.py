#!/usr/bin/env python3
"""Cost of large answers, end to end, against a loopback stand-in.

Serves a small answer, a generated list answer of about 20 MB (and one of
2 MB), one object of 50,000 keys and an XML answer whose root has 50,000
attributes, and times `orvex CMP ListServers` printing each as JSON, as a
table, as TSV and through four queries. The road comes first in each part:
curl fetching the same answer through the same proxy from the same stand-in,
and each orvex row shows how much longer than that fetch it took. Beside it,
for the same work on the same document read from a file: python (json.load,
jmespath.search, json.dumps with indent 2) and jq where jq can express it.
Each figure is the median of --reps runs of the whole process (--call-reps
for the warm call); orvex's peak resident memory is reported beside its
time. The stand-in sends without delay (TCP_NODELAY), so a small answer
does not wait on the client's delayed acknowledgement.

    bench/large_answer.py path/to/orvex [--reps 5] [--call-reps 41] [--sizes 20,2]
"""

import argparse
import contextlib
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import StandIn, build_env  # noqa: E402
from harness.http1 import Response  # noqa: E402

import test_credentials as tc  # noqa: E402

PROJECT = tc.PROJECT
HOST = "cmp.r1.example.test"

# (label, JMESPath query, jq program or None)
QUERIES = [
    ("filter + length", "length(servers[?zone=='z1'])", '[.servers[] | select(.zone == "z1")] | length'),
    ("sort_by + slice", "sort_by(servers, &name)[:10].id", '.servers | sort_by(.name) | .[:10] | map(.id)'),
    ("multi-select hash", "servers[*].{n: name, z: zone, m: metadata.owner}",
     '[.servers[] | {n: .name, z: .zone, m: .metadata.owner}]'),
    ("max_by", "max_by(servers, &size).name", '.servers | max_by(.size) | .name'),
]


def make_list(size_mb, seed=5):
    rng = random.Random(seed)
    servers, size, i = [], 0, 0
    while size < size_mb * 1024 * 1024:
        s = {"id": f"srv-{i:08x}", "name": f"node-{rng.randrange(10**7)}", "zone": f"z{rng.randrange(4)}",
             "size": rng.randrange(1, 10**6), "price": round(rng.uniform(0, 100), 4),
             "status": rng.choice(["ACTIVE", "SHUTOFF", "BUILD"]),
             "metadata": {"owner": f"user{rng.randrange(900)}", "created": 1700000000 + i,
                          "tags": [f"t{rng.randrange(40)}" for _ in range(rng.randrange(3))]}}
        size += len(json.dumps(s)) + 1
        servers.append(s)
        i += 1
    return {"servers": servers, "count": len(servers)}


def make_wide(keys=50000):
    return {"servers": {f"key{i:06d}": f"v{i}" for i in range(keys)}}


def make_xml(attrs=50000):
    body = " ".join(f'a{i}="{i}"' for i in range(attrs))
    return f'<?xml version="1.0"?><servers {body}><item>x</item></servers>'.encode()


# Runs one command and reports its time and peak memory. A child of this
# small process starts from its small address space: a child of the
# benchmark itself would report the benchmark's own peak as its floor.
MEASURE = r"""
import os, subprocess, sys, time
start = time.perf_counter()
proc = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.PIPE)
err = proc.stderr.read()
_, status, usage = os.wait4(proc.pid, 0)
print(time.perf_counter() - start, usage.ru_maxrss, os.waitstatus_to_exitcode(status))
sys.stderr.write(err.decode(errors="replace")[:400])
"""


def run_timed(argv, env=None, cwd=None):
    """Seconds and peak resident kilobytes of one run; output discarded."""
    out = subprocess.run([sys.executable, "-c", MEASURE, *argv], env=env, cwd=cwd, capture_output=True,
                         text=True)
    elapsed, rss, rc = out.stdout.split()
    if int(rc) != 0:
        raise SystemExit(f"{' '.join(argv[:4])}... failed ({rc}): {out.stderr}")
    return float(elapsed), int(rss)


def median_of(reps, argv, env=None, cwd=None):
    runs = [run_timed(argv, env, cwd) for _ in range(reps)]
    return statistics.median(t for t, _ in runs), max(m for _, m in runs)


PY_PROGRAM = r"""
import json, sys, jmespath
doc = json.load(open(sys.argv[1]))
query = sys.argv[2]
out = doc if not query else jmespath.search(query, doc)
sys.stdout.write(json.dumps(out, indent=2))
"""


def prepare(binary, root, standin):
    home, work = os.path.join(root, "home"), os.path.join(root, "work")
    os.mkdir(home, 0o700)
    os.mkdir(work, 0o700)
    env = build_env(home, standin)
    orvex_dir = os.path.join(home, ".orvex")
    os.makedirs(orvex_dir, mode=0o700, exist_ok=True)
    with open(os.path.join(orvex_dir, "timeRecord.json"), "w") as f:
        now = time.strftime("%Y-%m-%dT%H:%M:%S+00:00", time.gmtime())
        f.write(json.dumps({"prompt_update": now, "prompt_network": "0001-01-01T00:00:00Z"}))
    tc.lay_out_metadata(orvex_dir)
    out = subprocess.run([binary, "configure", "set", "--cli-profile=src", "--cli-mode=AKSK",
                          f"--cli-access-key={tc.AK}", f"--cli-secret-key={tc.SK}", "--cli-region=r1",
                          f"--cli-project-id={PROJECT}", "--cli-agree-privacy-statement=true"],
                         env=env, cwd=work, capture_output=True, text=True)
    if "Configuration successful." not in out.stdout:
        raise SystemExit(f"configure set failed: {out.stdout}{out.stderr}")
    return env, work


# The warm call's answer: one server.
TINY = json.dumps({"servers": [{"id": "s1", "name": "n1"}], "count": 1}).encode()


def reply(body, content_type="application/json"):
    return Response(body=body, headers={"Content-Type": content_type})


@contextlib.contextmanager
def serving(binary, root):
    """A loopback stand-in answering `ListServers` with whatever is in
    `answer["r"]` (TINY to begin with) and a profile of `binary` set up for
    it under `root`: yields (answer, env, work, call, standin), `call` the
    argv of the signed call."""
    standin = StandIn(nodelay=True).start()
    answer = {"r": reply(TINY)}
    standin.route("GET", f"/v1/{PROJECT}/servers", lambda request: answer["r"], host=HOST)
    try:
        env, work = prepare(binary, root, standin)
        call = [binary, "CMP", "ListServers", "--cli-region=r1", f"--project_id={PROJECT}"]
        yield answer, env, work, call, standin
    finally:
        standin.stop()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", help="path of the orvex program")
    p.add_argument("--reps", type=int, default=5, help="runs of each case (default 5)")
    p.add_argument("--call-reps", type=int, default=41,
                   help="runs of the warm call and its curl fetch (default 41): its gap is a few ms")
    p.add_argument("--sizes", default="20,2", help="sizes in MB of the list answers (default 20,2)")
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    jq = shutil.which("jq")
    root = tempfile.mkdtemp(prefix="orvex-bench-large-")
    try:
        with serving(binary, root) as (current, env, work, call, standin):
            return measure(args, jq, root, current, env, work, call, standin)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def measure(args, jq, root, current, env, work, call, standin):
    fetch = [shutil.which("curl") or "curl", "-sS", "-o", "/dev/null", "--fail", "--cacert",
             standin.bundle_path, "--proxy", standin.proxy_url, f"https://{HOST}/v1/{PROJECT}/servers"]
    print(f"large answers: median of {args.reps} runs, whole process ({args.binary})")
    print(f"{'case':<34}{'orvex ms':>10}{'+curl ms':>9}{'peak MB':>9}{'python ms':>11}{'jq ms':>8}")
    road = {}

    def curl_row(reps=args.reps):
        road["t"], _ = median_of(reps, fetch, env, work)
        print(f"{'curl fetch (the road)':<34}{road['t'] * 1e3:>10.1f}", flush=True)

    def row(label, argv, py_query=None, jq_program=None, doc_path=None, reps=args.reps):
        t, rss = median_of(reps, argv, env, work)
        over = f"{(t - road['t']) * 1e3:+.1f}" if "t" in road else ""
        py = jqt = ""
        if doc_path and py_query is not None:
            pt, _ = median_of(args.reps, [sys.executable, "-c", PY_PROGRAM, doc_path, py_query])
            py = f"{pt * 1e3:.0f}"
        if doc_path and jq and jq_program:
            jt, _ = median_of(args.reps, [jq, jq_program, doc_path])
            jqt = f"{jt * 1e3:.0f}"
        print(f"{label:<34}{t * 1e3:>10.1f}{over:>9}{rss / 1024:>9.0f}{py:>11}{jqt:>8}", flush=True)

    current["r"] = reply(TINY)
    print("-- small answer: a warm signed call")
    for _ in range(2):
        run_timed(call, env, work)  # warms the caches the call keeps
    curl_row(args.call_reps)
    row("json", call, reps=args.call_reps)

    for size in [int(s) for s in args.sizes.split(",") if s]:
        body = json.dumps(make_list(size)).encode()
        doc_path = os.path.join(root, f"list{size}.json")
        with open(doc_path, "wb") as f:
            f.write(body)
        current["r"] = reply(body)
        print(f"-- list answer of {len(body) / 1e6:.1f} MB")
        curl_row()
        row("json", call, "", ".", doc_path)
        row("table (--cli-output=table)", call + ["--cli-output=table", "--cli-query=servers"])
        row("tsv (--cli-output=tsv)", call + ["--cli-output=tsv"])
        row("rows and columns", call + ["--cli-output-rows=servers", "--cli-output-cols=id,name,zone,size"])
        row("JSON filter", call + ["--cli-json-filter=servers"])
        for label, query, program in QUERIES:
            row("query: " + label, call + [f"--cli-query={query}"], query, program, doc_path)

    current["r"] = reply(json.dumps(make_wide()).encode())
    print("-- one object of 50,000 keys")
    curl_row()
    row("query servers.key049999", call + ["--cli-query=servers.key049999"])
    row("tsv", call + ["--cli-output=tsv"])
    row("table", call + ["--cli-output=table", "--cli-query=servers"])
    current["r"] = reply(make_xml(), "application/xml")
    print("-- XML answer, one element of 50,000 attributes")
    curl_row()
    row("json", call)
    return 0


if __name__ == "__main__":
    sys.exit(main())
