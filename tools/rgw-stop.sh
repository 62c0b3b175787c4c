#!/usr/bin/env bash
# Stops what tools/rgw-start.sh FOLDER started: the processes named by
# FOLDER/run/*.pid, gateway first, each only while its command line still
# names FOLDER's configuration (a pid taken by another process is left
# alone). Bounded: a daemon still there after 20 s is killed.
#
#   tools/rgw-stop.sh FOLDER [--remove]
#
# --remove then deletes FOLDER, which must be a gateway folder.
set -uo pipefail

[[ $# -ge 1 && $# -le 2 ]] || { echo "usage: $0 FOLDER [--remove]" >&2; exit 2; }
[[ -d "$1" ]] || exit 0
dir="$(cd "$1" && pwd)"
conf="$dir/ceph.conf"

ours() {
  { tr '\0' '\n' <"/proc/$1/cmdline"; } 2>/dev/null | grep -qxF "$conf"
}

pids=()
for name in rgw osd mon; do
  pidfile="$dir/run/$name.pid"
  [[ -f "$pidfile" ]] || continue
  pid="$(cat "$pidfile")"
  if [[ "$pid" =~ ^[0-9]+$ ]] && ours "$pid"; then
    kill -TERM "$pid" 2>/dev/null
    pids+=("$pid")
  fi
  rm -f "$pidfile"
done
for _ in $(seq 200); do
  waiting=()
  for pid in "${pids[@]}"; do ours "$pid" && waiting+=("$pid"); done
  [[ ${#waiting[@]} -eq 0 ]] && break
  sleep 0.1
done
for pid in "${pids[@]}"; do
  if ours "$pid"; then
    echo "rgw-stop: pid $pid did not end in 20 s: killed" >&2
    kill -KILL "$pid" 2>/dev/null
  fi
done

if [[ "${2:-}" == --remove ]]; then
  [[ -f "$dir/.rgw-folder" ]] || { echo "rgw-stop: $dir is not a gateway folder: left" >&2; exit 1; }
  rm -rf "$dir"
fi
exit 0
