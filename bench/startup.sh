#!/usr/bin/env bash
# Start-up benchmark (used by `make bench`): ./bench/startup.sh <path-to-orvex> [--reps N] ...
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 <path-to-orvex> [--floor <path>] [--reps N] [--warmup N] [--profiles N...]" >&2
  exit 2
fi
exec python3 "$(dirname "$0")/startup.py" "$@"
