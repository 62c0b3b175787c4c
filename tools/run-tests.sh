#!/usr/bin/env bash
# make test: every test of build folder $1, $2 at a time. When the python of
# the tests lacks moto (tools/test-python.sh could not add it, say without
# python's package index), every test that needs no moto still runs; those
# that need it (ctest label moto) are listed with the line that runs them,
# and the run fails: what ran is not the whole suite. Further arguments go
# to ctest (a selection such as -R regex).
set -uo pipefail
build=$1 jobs=$2
shift 2
python=$(cat "$build/test-python" 2>/dev/null) || python=python3

if "$python" -c 'import moto.server' >/dev/null 2>&1; then
  exec ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
fi
ctest --test-dir "$build" --output-on-failure -j "$jobs" -LE moto "$@"
# The gap, one line per end-to-end file and per C++ suite.
mapfile -t gap < <(ctest --test-dir "$build" -N -L moto -FA '.*' | sed -n 's/^ *Test *#[0-9]*: //p' |
  awk -F. '$1 == "e2e" { print; next } { n[$1]++ } END { for (s in n) printf "%s.* (%d test%s)\n", s, n[s], (n[s] > 1 ? "s" : "") }' | sort)
{
  echo
  echo "make test: $python lacks moto, so the tests that need it (ctest label moto) did not run:"
  printf '  %s\n' "${gap[@]}"
  echo "Once moto can be installed (python's package index reached, or PIP_INDEX_URL naming a mirror), run them with:"
  echo "  make test-python build && ctest --test-dir $build -L moto --output-on-failure -j $jobs"
} >&2
exit 1
