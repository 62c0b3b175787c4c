#!/usr/bin/env python3
"""The include graph of the sources under src/, read from their #include
"..." lines (paths from src/, as the code writes them; <...> includes and
test files are left out).

A unit is a file pair: foo.h with foo.cc of the same folder (or either
alone). A unit needs another when one of its files includes a header of
the other.

    tools/include-graph.py cycles [FOLDER...]
        For each folder (default: every folder under src/storagetool), the
        units of that folder that reach themselves through includes
        between the folder's own files, as groups that need each other
        (strongly connected), and the number of include levels of the
        folder (the longest chain of units, a group counted as one).

    tools/include-graph.py reach FILE.cc [--within PREFIX]...
        The files FILE.cc reaches through includes (FILE.cc itself, its
        headers, their headers, ...), and the units they belong to, under
        the PREFIX folders (default: src/storagetool). With
        --units-of-headers, the .cc of every unit reached is followed too
        (the code the path can run).

Paths are given from the repository root (src/storagetool/framework) or from
src/ (storagetool/framework).
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def is_test(path):
    base = os.path.basename(path)
    return re.search(r"_test(_support)?\.(cc|h)$", base) is not None or "test_support" in base \
        or base.startswith("test_") or base.endswith("_test_support.h")


def rel(path):
    """A path from src/ ("storagetool/framework/x.h")."""
    path = path.rstrip("/")
    if path.startswith("src/"):
        return path[4:]
    return os.path.relpath(os.path.abspath(path), SRC) if os.path.isabs(path) else path


def unit_of(path):
    return re.sub(r"\.(cc|h)$", "", path)


def includes_of(path, cache={}):
    if path not in cache:
        full = os.path.join(SRC, path)
        try:
            with open(full, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            cache[path] = []
        else:
            cache[path] = [p for p in INCLUDE.findall(text) if os.path.isfile(os.path.join(SRC, p))]
    return cache[path]


def folder_files(folder):
    full = os.path.join(SRC, folder)
    return sorted(os.path.join(folder, n) for n in os.listdir(full)
                  if n.endswith((".cc", ".h")) and not is_test(n) and os.path.isfile(os.path.join(full, n)))


def strongly_connected(nodes, edges):
    """Tarjan's groups, each sorted, in a stable order."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return groups


def folder_graph(folder):
    files = folder_files(folder)
    units = sorted({unit_of(f) for f in files})
    inside = set(units)
    edges = {u: set() for u in units}
    for f in files:
        for inc in includes_of(f):
            target = unit_of(inc)
            if target in inside and target != unit_of(f):
                edges[unit_of(f)].add(target)
    return units, edges


def levels(units, edges, groups):
    group_of = {u: i for i, g in enumerate(groups) for u in g}
    depth = {}

    def level(g):
        if g not in depth:
            depth[g] = 0  # a group counts once
            below = {group_of[w] for u in groups[g] for w in edges[u]} - {g}
            depth[g] = 1 + max((level(b) for b in below), default=0)
        return depth[g]

    return max((level(i) for i in range(len(groups))), default=0)


def all_folders(top):
    out = []
    for dirpath, dirnames, _ in os.walk(os.path.join(SRC, top)):
        dirnames.sort()
        out.append(os.path.relpath(dirpath, SRC))
    return out


def cmd_cycles(folders):
    total = 0
    for folder in folders or all_folders("storagetool"):
        folder = rel(folder)
        units, edges = folder_graph(folder)
        if not units:
            continue
        groups = strongly_connected(units, edges)
        looped = [g for g in groups if len(g) > 1]
        count = sum(len(g) for g in looped)
        total += count
        print(f"{folder}: {len(units)} units, {levels(units, edges, groups)} levels, "
              f"{count} units reach themselves")
        for g in looped:
            names = [os.path.basename(u) for u in g]
            pairs = sorted({tuple(sorted((os.path.basename(a), os.path.basename(b))))
                            for a in g for b in edges[a] if b in g and a in edges[b]})
            print(f"  group of {len(g)}: {' '.join(names)}")
            for a, b in pairs:
                print(f"    {a} <-> {b}")
    print(f"total: {total} units reach themselves")


def cmd_reach(start, prefixes, with_units):
    start = rel(start)
    seen, todo = set(), [start]
    while todo:
        f = todo.pop()
        if f in seen:
            continue
        seen.add(f)
        todo.extend(includes_of(f))
        if with_units:
            for ext in (".cc", ".h"):
                other = unit_of(f) + ext
                if other != f and os.path.isfile(os.path.join(SRC, other)) and not is_test(other):
                    todo.append(other)
    mine = sorted(f for f in seen if any(f.startswith(p.rstrip("/") + "/") for p in prefixes))
    units = sorted({unit_of(f) for f in mine})
    for f in mine:
        print(f)
    print(f"{start} reaches {len(mine)} files in {len(units)} units under {' '.join(prefixes)} "
          f"({len(seen)} files in all)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = ap.add_subparsers(dest="what", required=True)
    c = sub.add_parser("cycles")
    c.add_argument("folders", nargs="*")
    r = sub.add_parser("reach")
    r.add_argument("file")
    r.add_argument("--within", action="append")
    r.add_argument("--units-of-headers", action="store_true")
    args = ap.parse_args()
    if args.what == "cycles":
        cmd_cycles(args.folders)
    else:
        cmd_reach(args.file, [rel(w) for w in args.within or ["storagetool"]], args.units_of_headers)


if __name__ == "__main__":
    main()
