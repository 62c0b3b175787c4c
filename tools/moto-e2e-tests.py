#!/usr/bin/env python3
"""Prints, one a line, the end-to-end tests of folder $1 (test_*.py, without
.py) that need moto: those that import it or start its server (`-m
moto.server`), or import a file of the folder that does, however deep.
CMake labels them `moto`, so that a machine without moto runs the others."""

import ast
import os
import sys


def module_file(folder, name):
    """The file of module `name` in `folder`, or None when it is not one of its own."""
    base = os.path.join(folder, *name.split("."))
    for path in (base + ".py", os.path.join(base, "__init__.py")):
        if os.path.isfile(path):
            return path
    return None


def imported_names(tree, package):
    """The modules a file imports, dotted, relative ones made absolute."""
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            yield from (a.name for a in node.names)
        elif isinstance(node, ast.ImportFrom):
            if node.level:
                parts = package.split(".") if package else []
                parts = parts[:len(parts) - node.level + 1]
                base = ".".join(parts + ([node.module] if node.module else []))
            else:
                base = node.module or ""
            if base:
                yield base
            yield from (f"{base}.{a.name}" if base else a.name for a in node.names)


def starts_moto(tree):
    """Whether a list or tuple of the file holds "-m", "moto.server" (a command)."""
    for node in ast.walk(tree):
        if isinstance(node, (ast.List, ast.Tuple)):
            values = [e.value if isinstance(e, ast.Constant) else None for e in node.elts]
            if any(a == "-m" and b == "moto.server" for a, b in zip(values, values[1:])):
                return True
    return False


def needs_moto(folder, path, package, seen):
    if path in seen:
        return seen[path]
    seen[path] = False  # an import cycle adds nothing
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    names = list(imported_names(tree, package))
    found = starts_moto(tree) or any(n == "moto" or n.startswith("moto.") for n in names)
    for name in names:
        if found:
            break
        local = module_file(folder, name)
        if local and local != path:
            inner = name if local.endswith("__init__.py") else name.rpartition(".")[0]
            found = needs_moto(folder, local, inner, seen)
    seen[path] = found
    return found


def main():
    folder = sys.argv[1]
    seen = {}
    for name in sorted(os.listdir(folder)):
        if name.startswith("test_") and name.endswith(".py"):
            if needs_moto(folder, os.path.join(folder, name), "", seen):
                print(name[:-3])


if __name__ == "__main__":
    main()
