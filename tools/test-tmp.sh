#!/usr/bin/env bash
# The temporary folder of a test run (TMPDIR of every test ctest runs, see
# CMakeLists.txt): each test makes its files in a folder of its own there and
# removes it, so the folder ends the run as empty as it began.
#
#   test-tmp.sh clear DIR   first: an empty DIR
#   test-tmp.sh check DIR   last: fails naming what the run left in DIR
set -euo pipefail
mode=$1 dir=$2

case $mode in
  clear)
    if [[ -e $dir ]]; then
      chmod -R u+rwx "$dir" 2>/dev/null || true  # what a test left unwritable
      rm -rf "$dir"
    fi
    mkdir -p "$dir"
    ;;
  check)
    mapfile -t left < <(cd "$dir" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort)
    [[ ${#left[@]} -eq 0 ]] && exit 0
    echo "Left in the tests' temporary folder $dir (a failed end-to-end test keeps its sandbox there):"
    printf '  %s\n' "${left[@]:0:50}"
    [[ ${#left[@]} -le 50 ]] || echo "  ..."
    exit 1
    ;;
  *)
    echo "usage: $0 clear|check DIR" >&2
    exit 2
    ;;
esac
