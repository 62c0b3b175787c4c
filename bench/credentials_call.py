#!/usr/bin/env python3
"""Cost of a service call by the kind of credentials, against loopback
stand-ins.

Times one `orvex CMP ListServers` call per run with an AK/SK profile, with a
token profile whose scoped token is kept in the profile (no identity
request), with an assumed-role profile whose temporary keys are kept, and
with a single-sign-on profile whose temporary credentials are kept. The
runs are interleaved in a fresh random order every round; prints median,
p10 and p90 and the ratio of each median to that of the AK/SK call. Every
run is checked to have sent exactly one request: the API call.

    bench/credentials_call.py path/to/orvex [--reps 100] [--warmup 5]
"""

import argparse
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
E2E = os.path.join(HERE, "..", "tests", "e2e")
sys.path.insert(0, E2E)

from harness import StandIn, build_env  # noqa: E402

import test_credentials as tc  # noqa: E402

PROJECT = tc.PROJECT


def run(binary, env, work, *args, stdin=None):
    return subprocess.run([binary, *args], env=env, cwd=work, input=stdin, capture_output=True, text=True,
                          timeout=60)


def sso_state(binary, env, work, standin):
    """A logged-in SSO profile `sso` holding temporary credentials: written
    through the program itself (encrypted as it stores them)."""
    oidc, portal = "identitycenter.r9.ostrelsky.example", "portal.ostrelsky.example"
    now = int(time.time())
    standin.route("POST", "/v1/clients", {"client_info": {"client_id": "c", "client_secret": "cs",
                                                          "client_secret_expires_at": now + 86400}}, host=oidc)
    standin.route("POST", "/v1/device/authorize", {"device_code": "d", "expires_in": 600, "interval": 1,
                                                   "verification_uri_complete": "https://" + portal + "/v"},
                  host=oidc)
    standin.route("POST", "/v1/tokens", {"token_info": {"access_token": "at", "expires_in": now + 86400}}, host=oidc)
    standin.route("GET", "/v1/assigned-accounts", {"account_list": [{"account_name": "dev", "account_id": "a1"}]},
                  host=portal)
    standin.route("GET", "/v1/assigned-agencies", {"agency_list": [{"permission_set_name": "ro",
                                                                    "agency_urn": "urn:a"}]}, host=portal)
    standin.route("GET", "/v1/credentials", {"agency_credentials": {
        "access_key_id": "STSAK000000000000001", "secret_access_key": "s", "session_token": "t",
        "expiration": now + 86400}}, host=portal)
    run(binary, env, work, "configure", "set", "--cli-profile=sso", "--cli-mode=SSO",
        "--cli-sso-start-url=https://start.example.test/x", "--cli-sso-region=r9", "--cli-region=r1",
        "--cli-sso-account-name=dev", "--cli-sso-permission-set-name=ro")
    run(binary, {**env, "BROWSER": "/bin/true"}, work, "configure", "sso", "--cli-profile=sso")


def prepare(binary, home, work, standin):
    env = build_env(home, standin)
    orvex_dir = os.path.join(home, ".orvex")
    os.makedirs(orvex_dir, mode=0o700, exist_ok=True)
    record = os.path.join(orvex_dir, "timeRecord.json")
    with open(record, "w") as f:
        now = time.strftime("%Y-%m-%dT%H:%M:%S+00:00", time.gmtime())
        f.write(json.dumps({"prompt_update": now, "prompt_network": "0001-01-01T00:00:00Z"}))
    os.chmod(record, 0o600)
    tc.lay_out_metadata(orvex_dir)
    standin.route("GET", "/v1/" + PROJECT + "/servers", {"servers": []}, host="cmp.r1.example.test")
    tc.Identity().install(standin)
    profiles = [
        ["--cli-profile=src", "--cli-mode=AKSK", f"--cli-access-key={tc.AK}", f"--cli-secret-key={tc.SK}"],
        ["--cli-profile=tk", "--cli-mode=token", "--X-Auth-Token=usertoken"],
        ["--cli-profile=ar", "--cli-mode=AssumeRole", "--cli-agency-domain-name=acme", "--cli-agency-name=ops",
         "--cli-source-profile=src"],
    ]
    for p in profiles:
        out = run(binary, env, work, "configure", "set", *p, "--cli-region=r1", f"--cli-project-id={PROJECT}",
                  "--cli-agree-privacy-statement=true")
        if "Configuration successful." not in out.stdout:
            raise SystemExit(f"configure set failed: {out.stdout}{out.stderr}")
    sso_state(binary, env, work, standin)
    # The first calls fetch and keep the temporary credentials.
    for name in ("tk", "ar", "sso"):
        run(binary, env, work, "CMP", "ListServers", "--cli-region=r1", f"--cli-profile={name}",
            f"--project_id={PROJECT}")
    return env


def time_once(argv, env, cwd, standin):
    standin.clear()
    start = time.perf_counter_ns()
    rc = subprocess.run(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL).returncode
    elapsed = (time.perf_counter_ns() - start) / 1e9
    sent = [r.path for r in standin.requests()]
    return elapsed, rc, sent


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("binary", help="path of the orvex program")
    p.add_argument("--reps", type=int, default=100, help="runs of each call (default 100)")
    p.add_argument("--warmup", type=int, default=5, help="untimed rounds first (default 5)")
    p.add_argument("--seed", type=int, default=1, help="seed of the interleaving order")
    args = p.parse_args(argv)
    binary = os.path.abspath(args.binary)
    os.environ.setdefault("ORVEX_BIN", binary)
    root = tempfile.mkdtemp(prefix="orvex-bench-cred-")
    standin = StandIn(nodelay=True).start()
    try:
        home, work = os.path.join(root, "home"), os.path.join(root, "work")
        os.mkdir(home, 0o700)
        os.mkdir(work, 0o700)
        env = prepare(binary, home, work, standin)
        call = [binary, "CMP", "ListServers", "--cli-region=r1", f"--project_id={PROJECT}"]
        commands = {"AK/SK profile": call + ["--cli-profile=src"],
                    "kept scoped token": call + ["--cli-profile=tk"],
                    "kept assumed-role keys": call + ["--cli-profile=ar"],
                    "kept SSO credentials": call + ["--cli-profile=sso"]}
        rng = random.Random(args.seed)
        names = list(commands)
        times = {n: [] for n in names}
        problems = []
        for round_no in range(args.warmup + args.reps):
            rng.shuffle(names)
            for name in names:
                t, rc, sent = time_once(commands[name], env, work, standin)
                if sent != [f"/v1/{PROJECT}/servers"] or rc != 0:
                    problems.append(f"{name}: exit {rc}, requests {sent}")
                if round_no >= args.warmup:
                    times[name].append(t)
        base = statistics.median(times["AK/SK profile"])
        print(f"orvex service call by credentials: {args.reps} runs of each, interleaved ({args.binary})")
        print(f"{'credentials':<26}{'median ms':>11}{'p10 ms':>9}{'p90 ms':>9}{'x AK/SK':>9}")
        for name in commands:
            data = times[name]
            q = statistics.quantiles(data, n=10, method="inclusive")
            med = statistics.median(data)
            print(f"{name:<26}{med * 1e3:>11.2f}{q[0] * 1e3:>9.2f}{q[8] * 1e3:>9.2f}{med / base:>9.2f}")
        for line in sorted(set(problems)):
            print("problem:", line)
        return 1 if problems else 0
    finally:
        standin.stop()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
