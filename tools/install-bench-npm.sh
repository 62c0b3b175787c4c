#!/usr/bin/env bash
# Installs the npm packages of a list file into a folder (its node_modules)
# when they are missing. Without npm, or when an install fails, it says so
# and succeeds: the benchmarks then leave out what needs the package.
set -uo pipefail
prefix="$1"
list="$2"
command -v npm >/dev/null || { echo "npm not installed: $(grep -v '^#' "$list" | xargs) left out"; exit 0; }
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  name="${pkg%@*}"
  [[ -f "$prefix/node_modules/$name/package.json" ]] && continue
  echo "Installing (npm): $pkg"
  npm install --prefix "$prefix" --no-audit --no-fund --silent "$pkg" || echo "npm install of $pkg failed: left out"
done < "$list"
exit 0
