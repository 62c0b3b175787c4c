#!/usr/bin/env python3
"""Time of `orvex qke token` beside `orvex version`.

kubectl runs `orvex qke token` before every call it makes to a cluster, so
the token must cost little more than the program's start: it is presigned
locally and needs no network. Both commands run with one AK/SK profile,
interleaved in a fresh random order every round; the report gives median,
p10 and p90 and the difference of the medians (target: within 5 ms).

    bench/qke_token.py path/to/orvex [--reps 200] [--warmup 10]
"""

import argparse
import importlib.util
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = "0123456789abcdef0123456789abcdef"
BUDGET_MS = 5.0


def _load_startup():
    spec = importlib.util.spec_from_file_location("orvex_startup_bench", os.path.join(HERE, "startup.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", help="path of the orvex program")
    p.add_argument("--reps", type=int, default=200)
    p.add_argument("--warmup", type=int, default=10)
    p.add_argument("--seed", type=int, default=1)
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    startup = _load_startup()
    root = tempfile.mkdtemp(prefix="orvex-bench-qke-")
    try:
        home, work = os.path.join(root, "home"), os.path.join(root, "work")
        os.mkdir(home, 0o700)
        os.mkdir(work, 0o700)
        env = startup._load_env_builder()(home)
        startup.prepare_home(binary, home, env, 0)
        subprocess.run([binary, "configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
                        "--cli-access-key=AKBENCH000001", "--cli-secret-key=SKBENCH000001",
                        f"--cli-project-id={PROJECT}"], env=env, cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        commands = {"true": ([shutil.which("true") or "/bin/true"], env),
                    "orvex version": ([binary, "version"], env),
                    "orvex qke token": ([binary, "qke", "token", "--cluster-id=c1"], env)}
        times, codes, faults = startup.measure(commands, work, args.reps, args.warmup, args.seed)
        startup.report(commands, times, codes, faults, args.reps, args.binary)
        diff = (statistics.median(times["orvex qke token"]) - statistics.median(times["orvex version"])) * 1e3
        verdict = "within" if diff <= BUDGET_MS else "OVER"
        print(f"qke token - version: {diff:+.2f} ms (median; {verdict} the {BUDGET_MS:.0f} ms budget)")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
