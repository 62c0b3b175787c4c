#!/usr/bin/env python3
"""Start-up time of orvex against `true` and the floor program.

Times `true`, the floor (a static program that starts and derives the root
key as a run does: the least any run that reads the configuration can take),
and `orvex version` and `orvex configure list` in a HOME of each profile
count, in one run, many repetitions each, interleaved in a fresh random order
every round so that machine noise hits all alike; prints median, p10 and p90,
the ratio of each median to that of `true`, its distance from the floor and
the median of its minor page faults.

    bench/startup.py path/to/orvex [--floor path/to/startup_floor]
                     [--profiles 1 200] [--reps 200] [--warmup 10]
"""

import argparse
import importlib.util
import datetime
import json
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def _load_env_builder():
    # The e2e harness owns the hermetic environment; load just that module so
    # the benchmark needs none of the test-only packages.
    path = os.path.join(HERE, "..", "tests", "e2e", "harness", "env.py")
    spec = importlib.util.spec_from_file_location("orvex_e2e_env", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.build_env


def write_profiles(home, count):
    """Hook: fill HOME's configuration with `count` profiles so that
    `configure list` is timed on a realistic file: a whole key store and a
    config.json with `count` AK/SK profiles, written by the e2e tests'
    independent writer of the store (the privacy statement agreed)."""
    path = os.path.join(HERE, "..", "tests", "e2e", "config_oracle.py")
    spec = importlib.util.spec_from_file_location("orvex_config_oracle", path)
    oracle = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(oracle)
    orvex_dir = os.path.join(home, ".orvex")
    for name in ("config.json", "cipher.json"):
        if os.path.exists(os.path.join(orvex_dir, name)):
            os.chmod(os.path.join(orvex_dir, name), 0o600)
            os.remove(os.path.join(orvex_dir, name))
    shutil.rmtree(os.path.join(orvex_dir, "root"), ignore_errors=True)
    profiles = {f"profile{i:03d}": (f"AKBENCH{i:06d}", f"SKBENCH{i:06d}") for i in range(count)}
    oracle.Store(orvex_dir).write_new(profiles)


def prepare_home(binary, home, env, profiles):
    """A HOME in the state a returning user has: the program has run once
    (first-run files written) and, later, holds `profiles` profiles."""
    # Agree to the first-use privacy question, as a returning user has.
    subprocess.run([binary, "version"], env=env, input=b"y\n",
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    # The daily version check is done for today, so no run reaches the network.
    now = datetime.datetime.now().astimezone().isoformat()
    record = os.path.join(home, ".orvex", "timeRecord.json")
    with open(record, "w") as f:
        f.write(json.dumps({"prompt_update": now, "prompt_network": "0001-01-01T00:00:00Z"}, separators=(",", ":")))
    os.chmod(record, 0o600)
    if profiles:
        os.environ.setdefault("ORVEX_BIN", binary)  # the store's built-in component comes with the build
        write_profiles(home, profiles)


def time_once(argv, env, cwd):
    """Wall time in seconds, exit code and minor page faults of one run (the
    faults hold steady while the machine is busy; the time does not)."""
    faults = resource.getrusage(resource.RUSAGE_CHILDREN).ru_minflt
    start = time.perf_counter_ns()
    rc = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    elapsed = (time.perf_counter_ns() - start) / 1e9
    return elapsed, rc, resource.getrusage(resource.RUSAGE_CHILDREN).ru_minflt - faults


def measure(commands, cwd, reps, warmup, seed):
    """({name: times}, {name: exit codes}, {name: page faults}) over `reps`
    interleaved rounds; `commands` maps a name to (argv, environment)."""
    rng = random.Random(seed)
    names = list(commands)
    for _ in range(warmup):
        for name in names:
            time_once(*commands[name], cwd)
    times = {n: [] for n in names}
    codes = {n: [] for n in names}
    faults = {n: [] for n in names}
    for _ in range(reps):
        rng.shuffle(names)
        for name in names:
            t, rc, f = time_once(*commands[name], cwd)
            times[name].append(t)
            codes[name].append(rc)
            faults[name].append(f)
    return times, codes, faults


def report(commands, times, codes, faults, reps, binary):
    base = statistics.median(times["true"])
    floor = statistics.median(times["floor"]) if "floor" in times else None
    print(f"orvex start-up: {reps} runs of each, interleaved ({binary})")
    print(f"{'command':<34}{'median ms':>11}{'p10 ms':>9}{'p90 ms':>9}{'x true':>9}"
          + (f"{'- floor':>9}" if floor is not None else "") + f"{'faults':>8}")
    notes = []
    for name in commands:
        data = times[name]
        q = statistics.quantiles(data, n=10, method="inclusive")
        med = statistics.median(data)
        line = f"{name:<34}{med * 1e3:>11.2f}{q[0] * 1e3:>9.2f}{q[8] * 1e3:>9.2f}{med / base:>9.2f}"
        if floor is not None:
            line += f"{(med - floor) * 1e3:>+9.2f}"
        line += f"{statistics.median(faults[name]):>8.0f}"
        print(line)
        failed = [rc for rc in codes[name] if rc != 0]
        if failed:
            notes.append(f"note: {name} exited non-zero (exit {sorted(set(failed))}) in "
                         f"{len(failed)} of {len(data)} runs; timed anyway"
                         + (" (configuration commands may not be built yet)" if "configure" in name else ""))
    for note in notes:
        print(note)


def profile_label(count):
    return "no configuration" if count == 0 else f"{count} profile" + ("s" if count != 1 else "")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", help="path of the orvex program")
    p.add_argument("--floor", help="path of the floor program (startup_floor of the build)")
    p.add_argument("--reps", type=int, default=200, help="runs of each command (default 200)")
    p.add_argument("--warmup", type=int, default=10, help="untimed rounds first (default 10)")
    p.add_argument("--profiles", type=int, nargs="+", default=[1, 200],
                   help="profile counts of the prepared configurations (default 1 200; 0: none)")
    p.add_argument("--seed", type=int, default=1, help="seed of the interleaving order")
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        p.error(f"not an executable: {binary}")
    floor = os.path.abspath(args.floor) if args.floor else None
    if floor and not os.access(floor, os.X_OK):
        p.error(f"not an executable: {floor}")
    if args.reps < 2:
        p.error("--reps must be at least 2")
    true = shutil.which("true") or "/bin/true"
    root = tempfile.mkdtemp(prefix="orvex-bench-")
    try:
        work = os.path.join(root, "work")
        os.mkdir(work, 0o700)
        build_env = _load_env_builder()
        plain_env = build_env(os.path.join(root, "unused-home"))
        commands = {"true": ([true], plain_env)}
        if floor:
            commands["floor"] = ([floor], plain_env)
        for count in args.profiles:
            home = os.path.join(root, f"home-{count}")
            os.mkdir(home, 0o700)
            env = build_env(home)
            try:
                prepare_home(binary, home, env, count)
            except NotImplementedError as e:
                print(f"startup.py: {e}", file=sys.stderr)
                return 2
            label = profile_label(count)
            commands[f"orvex version ({label})"] = ([binary, "version"], env)
            commands[f"orvex configure list ({label})"] = ([binary, "configure", "list"], env)
        times, codes, faults = measure(commands, work, args.reps, args.warmup, args.seed)
        report(commands, times, codes, faults, args.reps, args.binary)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
