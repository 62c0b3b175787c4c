#!/usr/bin/env python3
"""Times one shell completion as bash runs it (a process started with
COMP_LINE and COMP_POINT set and the three words bash passes) on a warm
metadata cache, beside `orvex version`. A Tab must answer in under 20 ms and
within 5 ms of `version`.

    ORVEX_BIN=build/release/orvex python3 bench/completion.py [runs]
"""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Sandbox, StandIn, run_orvex  # noqa: E402
from harness.env import build_env  # noqa: E402
from harness.runner import orvex_binary  # noqa: E402
import test_completion as cloud  # noqa: E402

LINES = {
    "parameter name": "orvex QVM CreateServer --cli-region=r1 --fl",
    "enum value": "orvex QVM CreateServer --cli-region=r1 --flavor=",
    "operation": "orvex QVM Cre",
}


def prepare(standin):
    box = Sandbox("bench")
    box.mark_version_checked()  # `version` would ask once a day for a newer release
    run_orvex(["version"], sandbox=box, standin=standin, stdin="y\n")
    run_orvex(["configure", "set", "--cli-profile=default", "--cli-mode=AKSK", "--cli-region=r1",
               f"--cli-access-key={cloud.AK}", f"--cli-secret-key={cloud.SK}"], sandbox=box, standin=standin)
    run_orvex(["QVM", "CreateServer", "--cli-region=r1", "--name=x", "--dryrun"], sandbox=box, standin=standin)
    run_orvex(["QVM", "--help"], sandbox=box, standin=standin)
    return box


def timed(box, standin, argv, extra):
    env = build_env(box.home, standin, extra)
    start = time.perf_counter()
    result = subprocess.run([orvex_binary(), *argv], env=env, cwd=box.work, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    return elapsed, result.stdout


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    standin = StandIn(nodelay=True).start()
    try:
        for method, path, answer in [("GET", "/v4/products", cloud._json(cloud.SERVICES)),
                                     ("GET", "/v2/versions", cloud._json(cloud.VERSIONS)),
                                     ("GET", "/v3/apis", cloud._operations), ("GET", "/v2/groups", cloud._endpoints),
                                     ("GET", "/v4/apis/detail", cloud._details)]:
            standin.route(method, path, answer, host=cloud.EXPLORER)
        box = prepare(standin)
        standin.clear()
        version = []
        for _ in range(runs):
            elapsed, out = timed(box, standin, ["version"], {})
            version.append(elapsed)
        base = statistics.median(version)
        print(f"orvex version:            median {base * 1000:6.1f} ms over {runs} runs")
        failed = False
        for name, line in LINES.items():
            words = line.split(" ")
            argv = ["orvex", words[-1], words[-2]]  # what bash passes to a "complete -C" command
            times = []
            for _ in range(runs):
                elapsed, out = timed(box, standin, argv, {"COMP_LINE": line, "COMP_POINT": str(len(line))})
                if not out.strip():
                    raise SystemExit(f"no completion for {line!r}")
                times.append(elapsed)
            median = statistics.median(times)
            ok = median < 0.020 and median - base < 0.005
            failed |= not ok
            print(f"completion, {name + ':':16s} median {median * 1000:6.1f} ms over {runs} runs "
                  f"({(median - base) * 1000:+.1f} ms beside version){'' if ok else '  TOO SLOW'}")
        asked = [r.host + r.path for r in standin.requests()]
        if asked:
            raise SystemExit(f"completions on a warm cache made requests: {asked}")
        box.finish(False)
        if failed:
            raise SystemExit(1)
    finally:
        standin.stop()


if __name__ == "__main__":
    main()
