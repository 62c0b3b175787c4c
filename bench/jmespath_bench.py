#!/usr/bin/env python3
"""Times the query evaluator against python's jmespath on a generated 20 MB
document: a projection with a filter, a sort_by and a multi-select hash.
Only the search is timed on both sides (document decoding and expression
compiling are left out).

usage: bench/jmespath_bench.py [--tool PATH] [--size-mb N] [--repeat N]
The tool defaults to <dir of $ORVEX_BIN>/src/jmespath/jmespath_eval, else
build/release/src/jmespath/jmespath_eval."""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile
import time

import jmespath

EXPRESSIONS = [
    ("projection with a filter", "items[?age > `40` && state == 'active'].name"),
    ("sort_by", "sort_by(items, &score)[*].id"),
    ("multi-select hash", "items[*].{id: id, city: address.city, first_tag: tags[0], n: length(tags)}"),
]


def make_document(size_mb, seed=7):
    rng = random.Random(seed)
    states = ["active", "stopped", "pending", "deleted"]
    cities = ["Lyon", "Oslo", "Porto", "Quito", "Riga", "Sofia"]
    items = []
    size = 0
    target = size_mb * 1024 * 1024
    i = 0
    while size < target:
        item = {
            "id": f"i-{i:08x}",
            "name": f"node-{rng.randrange(10**6)}",
            "age": rng.randrange(18, 90),
            "state": rng.choice(states),
            "score": round(rng.uniform(0, 1000), 3),
            "tags": [f"t{rng.randrange(50)}" for _ in range(rng.randrange(0, 5))],
            "address": {"city": rng.choice(cities), "zip": f"{rng.randrange(10**5):05d}",
                        "lines": ["street " + str(rng.randrange(999)), "floor " + str(rng.randrange(9))]},
            "metadata": {"created": 1700000000 + i, "owner": f"user{rng.randrange(500)}",
                         "flags": {"a": rng.random() < 0.5, "b": None}},
        }
        size += len(json.dumps(item)) + 1
        items.append(item)
        i += 1
    return {"items": items, "count": len(items)}


def default_tool():
    binary = os.environ.get("ORVEX_BIN")
    if binary:
        return os.path.join(os.path.dirname(binary), "src", "jmespath", "jmespath_eval")
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return os.path.join(root, "build", "release", "src", "jmespath", "jmespath_eval")


def time_module(tool, doc_path, expression, repeat):
    with open(doc_path, "rb") as doc:
        run = subprocess.run([tool, expression, "--repeat", str(repeat)], stdin=doc,
                             capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"jmespath_eval failed on {expression!r}: {run.stdout}{run.stderr}")
    for line in run.stderr.splitlines():
        if line.startswith("search_seconds="):
            return float(line.split("=", 1)[1]), json.loads(run.stdout)
    sys.exit(f"jmespath_eval printed no timing: {run.stderr}")


def time_python(document, expression, repeat):
    compiled = jmespath.compile(expression)
    result = compiled.search(document)
    start = time.perf_counter()
    for _ in range(repeat):
        result = compiled.search(document)
    return (time.perf_counter() - start) / repeat, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", default=default_tool())
    parser.add_argument("--size-mb", type=int, default=20)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    if not os.access(args.tool, os.X_OK):
        sys.exit(f"jmespath_eval not found at {args.tool}: build the jmespath_eval target")

    document = make_document(args.size_mb)
    with tempfile.NamedTemporaryFile("w", suffix=".json", delete=False) as f:
        json.dump(document, f)
        doc_path = f.name
    try:
        print(f"document: {os.path.getsize(doc_path) / 1e6:.1f} MB, {document['count']} items; "
              f"mean of {args.repeat} searches")
        print(f"{'query':<26} {'module s':>10} {'python s':>10} {'speed-up':>9}")
        for label, expression in EXPRESSIONS:
            ours, our_result = time_module(args.tool, doc_path, expression, args.repeat)
            theirs, their_result = time_python(document, expression, args.repeat)
            if our_result != their_result:
                sys.exit(f"results differ for {expression!r}")
            print(f"{label:<26} {ours:>10.4f} {theirs:>10.4f} {theirs / ours:>8.1f}x")
    finally:
        os.unlink(doc_path)


if __name__ == "__main__":
    main()
