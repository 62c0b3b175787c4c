#!/usr/bin/env python3
"""Times `orvex CMP ListServers --dryrun` with a cold metadata cache (every
list and the API definition fetched from the stand-in metadata service)
against a warm one (read from the cache files only), and lists the cache
files a warm run opens (with strace, when it is installed).

    ORVEX_BIN=build/release/orvex python3 bench/meta_cache.py [runs]
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Response, Sandbox, StandIn, run_orvex  # noqa: E402
from harness.env import build_env  # noqa: E402
from harness.runner import orvex_binary  # noqa: E402
from test_meta_cache import DOCUMENT, GROUPS, OPERATIONS, SERVICES, VERSIONS  # noqa: E402

EXPLORER = "explorer.ostrelsky.example"
CALL = ["CMP", "ListServers", "--cli-region=r1", "--limit=5", "--dryrun"]


def prepare(standin):
    box = Sandbox("bench")
    run_orvex(["version"], sandbox=box, standin=standin, stdin="y\n")
    run_orvex(["configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
               "--cli-access-key=AKBENCHTESTKEY", "--cli-secret-key=SKBENCHTESTSECRETVALUE"],
              sandbox=box, standin=standin)
    return box


def timed(box, standin):
    env = build_env(box.home, standin)
    start = time.perf_counter()
    result = subprocess.run([orvex_binary(), *CALL], env=env, cwd=box.work, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if "_ERROR]" in result.stdout or "cmp.r1.example.test" not in result.stdout:
        raise SystemExit(f"call failed:\n{result.stdout}{result.stderr}")
    return elapsed


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 10
    standin = StandIn(nodelay=True).start()
    try:
        for path, body in [("/v4/products", SERVICES), ("/v2/versions", VERSIONS), ("/v3/apis", OPERATIONS),
                           ("/v2/groups", GROUPS), ("/v4/apis/detail", DOCUMENT)]:
            standin.route("GET", path, body, host=EXPLORER)
        # The once-a-day version hint finds the running version current.
        standin.route("GET", "/cli/latest/version.txt", "7.3.12", host="depot.ostrelsky.example")
        cold, warm, boxes, others = [], [], [], []
        for _ in range(runs):
            box = prepare(standin)
            boxes.append(box)
            cold.append(timed(box, standin))
            standin.clear()
            warm.append(timed(box, standin))
            asked = [r.host + r.path for r in standin.requests()]
            if any(EXPLORER in a for a in asked):
                raise SystemExit(f"a warm run asked the metadata service: {asked}")
            if asked and not others:
                others.extend(asked)
        print(f"cold cache: median {statistics.median(cold) * 1000:.1f} ms over {runs} runs")
        print(f"warm cache: median {statistics.median(warm) * 1000:.1f} ms over {runs} runs, no metadata request")
        if others:
            print(f"other requests of a warm run: {others}")
        if shutil.which("strace"):
            env = build_env(boxes[0].home, standin)
            trace = subprocess.run(["strace", "-f", "-e", "trace=openat", orvex_binary(), *CALL],
                                   env=env, cwd=boxes[0].work, capture_output=True, text=True)
            opened = sorted({line.split('"')[1] for line in trace.stderr.splitlines()
                             if "metaRepo" in line and '"' in line})
            print("cache files a warm run opens:")
            for path in opened:
                print("  " + os.path.relpath(path, boxes[0].home))
        for box in boxes:
            box.finish(False)
    finally:
        standin.stop()


if __name__ == "__main__":
    main()
