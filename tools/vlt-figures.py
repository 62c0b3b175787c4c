#!/usr/bin/env python3
"""Counts in the storage tool's code (src/storagetool, test files left out)
that tell how far its commands are from plain declarations and functions:
read-only, so the same count can be repeated after a change.

    tools/vlt-figures.py

Each figure says how it is counted. Comments are left out where a figure
counts code (a line whose text starts with //). The include figures come
from tools/include-graph.py.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.path.join(ROOT, "src", "storagetool")
TEST = re.compile(r"(_test|_test_support|test_support|test_sink)\.(cc|h)$")


def sources(top=TOOL, exts=(".cc", ".h")):
    for dirpath, dirnames, names in os.walk(top):
        dirnames.sort()
        for n in sorted(names):
            if n.endswith(exts) and not TEST.search(n):
                yield os.path.join(dirpath, n)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def code_lines(path):
    for line in read(path).splitlines():
        if not line.lstrip().startswith("//"):
            yield line


def short(path):
    return os.path.relpath(path, os.path.join(ROOT, "src"))


def count(pattern, exts=(".cc", ".h"), comments=False):
    """(matches, files) of `pattern` in code lines."""
    rx = re.compile(pattern)
    total, files = 0, set()
    for p in sources(exts=exts):
        lines = read(p).splitlines() if comments else code_lines(p)
        n = sum(len(rx.findall(line)) for line in lines)
        if n:
            total += n
            files.add(short(p))
    return total, files


CLASS = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{", re.M)


def class_bases():
    """name -> [base names] of every class of the tool with bases."""
    out = {}
    for p in sources():
        for name, bases in CLASS.findall(read(p)):
            names = []
            for b in re.sub(r"<[^<>]*>", lambda m: m.group(0).replace(",", ";"), bases).split(","):
                b = re.sub(r"\b(public|protected|private|virtual)\b", "", b).strip()
                template = re.search(r"<\s*([\w:]+)\s*>", b)
                plain = re.sub(r"<.*>", "", b).split("::")[-1].strip()
                names.append((plain, template.group(1).split("::")[-1] if template else None))
            out[name] = names
    return out


def cp_tower():
    bases = class_bases()

    def above(name, param=None, seen=None):
        seen = [] if seen is None else seen
        for base, arg in bases.get(name, []):
            base = param if base == "Base" and param else base
            if base not in seen:
                seen.append(base)
                above(base, arg if arg != "Base" else param, seen)
        return seen

    cp = read(os.path.join(TOOL, "commands", "transfers", "cp.cc"))
    make = re.search(r"\.make\s*=\s*(?:[\w:]+::)?Make(\w+?)<(\w+)>", cp)
    own = re.findall(r"^class (\w+)\s*:", cp, re.M)
    if not own:
        return "cp defines no class", 0, 0
    under = above(own[0])
    adapter = []
    if make:
        # MakeDeclaredTransfer<CpCommand> builds a DeclaredTransfer<CpCommand>.
        top = make.group(1)
        adapter = [top] + [c for c in above(top, make.group(2)) if c not in under and c != own[0]]
    return (f"{own[0]} sits on {len(under)} classes ({' -> '.join(under)}); its `.make` adds "
            f"{len(adapter)} ({' -> '.join(adapter) or 'none'})"), len(under), len(adapter)


def main():
    print("== the command classes")
    text, _, _ = cp_tower()
    print(f"cp: {text}")
    table = read(os.path.join(TOOL, "vltutil", "command_table.cc"))
    rows = len(re.findall(r"^\s*Row\(", table, re.M))
    makes, make_files = count(r"\.make\s*=", exts=(".cc",))
    print(f"declarations in the command table: {rows}; with a `.make`: {makes} (`.make =` in .cc files)")
    n, files = count(r"\.As<[\w:]+>\(\)")
    print(f"downcasts `.As<T>()`: {n} in {len(files)} files")

    print("== options and syntax lines")
    n, files = count(r"-threshold=", exts=(".cc",), comments=True)
    print(f"`-threshold=` written: {n} times in {len(files)} .cc files ({', '.join(sorted(files))})")
    n, files = count(r"\"Syntax( \d+)?:\"", exts=(".cc",), comments=True)
    i18n = {f for f in files if "/i18n/" in f}
    hand = sum(len(re.findall(r"\"Syntax( \d+)?:\"", read(os.path.join(ROOT, "src", f)))) for f in files - i18n)
    print(f"syntax headings typed in declarations (\"Syntax...:\" literals outside i18n/): {hand} "
          f"in {len(files - i18n)} files")
    n, files = count(r'(?<!\\)"vltutil [a-z]', exts=(".cc",), comments=True)
    print(f"syntax words typed (\"vltutil <word>...\" literals): {n} in {len(files)} files")

    print("== the outside world")
    n, files = count(r"\bvltClient\(\)")
    decl, _ = count(r"&\s*vltClient\(\);")
    print(f"`vltClient()` call sites: {n - decl} in {len(files)} files")
    for call in ("::stat(", "::lstat(", "::fstat("):
        n, files = count(re.escape(call))
        print(f"`{call}` calls: {n} in {len(files)} files")
    n, files = count(r"(?<![\w:])stat\(")
    print(f"bare `stat(` calls: {n}")
    n, files = count(r"\bnow\(\)")
    print(f"`now()` calls: {n} in {len(files)} files")

    print("== names")
    names = {}
    for p in sources():
        for line in code_lines(p):
            for m in re.findall(r"\b([A-Za-z_]\w*(?:New|V2))\b", line):
                names[m] = names.get(m, 0) + 1
    listed = ", ".join(f"{k}({v})" for k, v in sorted(names.items(), key=lambda kv: (-kv[1], kv[0])))
    print(f"names ending in New or V2: {len(names)} ({listed})")

    print("== files and includes")
    folder = os.path.join(TOOL, "framework")
    own = [n for n in os.listdir(folder) if n.endswith((".cc", ".h")) and not TEST.search(n)]
    print(f"storagetool/framework: {len(own)} files (.cc and .h, no tests, subfolders apart)")
    graph = os.path.join(ROOT, "tools", "include-graph.py")
    out = subprocess.run([sys.executable, graph, "cycles"], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if not re.search(r": \d+ units, \d+ levels, 0 units", line):
            print(line)
    out = subprocess.run([sys.executable, graph, "reach", "src/storagetool/commands/transfers/cp.cc",
                          "--within", "src/storagetool/framework", "--within", "src/storagetool/commands"],
                         capture_output=True, text=True, check=True).stdout
    print("cp:", out.splitlines()[-1])


if __name__ == "__main__":
    main()
