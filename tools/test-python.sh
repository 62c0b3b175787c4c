#!/usr/bin/env bash
# Chooses the python that runs every test (the end-to-end tests, the moto
# servers of the C++ tests and their boto3 oracles) and prints its path.
#
# That is the python3 on PATH when it can import every module the tests
# need. Otherwise it is the tests' own environment, build/test-python: a venv
# of that python3 that sees its modules (the Debian packages `make`
# installs) and adds tools/test-requirements.txt from python's package index.
#
#   test-python.sh          make test: makes or completes the environment
#   test-python.sh --find   CMake: chooses among what exists, makes nothing
#
# ORVEX_TEST_ENV moves the environment (the tests of this script use it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/python-modules.sh"
env_dir=${ORVEX_TEST_ENV:-$root/build/test-python}
requirements=$root/tools/test-requirements.txt
env_python=$env_dir/bin/python3

# What the tests import: moto with its server, and the modules of the Debian
# packages (ensurepip only makes environments).
mapfile -t modules < <(python_modules "$root/tools/debian-packages.txt" | grep -vx ensurepip)
modules=(moto.server "${modules[@]}")

# The modules of "${modules[@]}" that python $1 cannot import, one a line.
missing_in() {
  "$1" -c '
import importlib, sys
for m in sys.argv[1:]:
    try:
        importlib.import_module(m)
    except Exception:
        print(m)' "${modules[@]}" 2>/dev/null || printf '%s\n' "${modules[@]}"
}

# One message, its lines $@, then the end.
fail() {
  printf 'make test: %s\n' "$1" >&2
  shift
  [[ $# -eq 0 ]] || printf '%s\n' "$@" >&2
  exit 1
}

base=$(command -v python3) || fail "the tests need python3 (\`make\` installs it)"
if [[ -z $(missing_in "$base") ]]; then
  exec "$base" -c 'import sys; print(sys.executable)'
fi
if [[ -x $env_python && -z $(missing_in "$env_python") ]]; then
  echo "$env_python"
  exit 0
fi
if [[ ${1:-} == --find ]]; then
  # Nothing made yet: a test run by hand names what is missing.
  exec "$base" -c 'import sys; print(sys.executable)'
fi

lacking=$(missing_in "$base" | paste -sd' ')
echo "make test: $base lacks $lacking; setting up $env_dir" >&2
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [[ ! -x $env_python ]]; then
  if ! "$base" -m venv --system-site-packages "$env_dir" >"$log" 2>&1; then
    rm -rf "$env_dir"
    fail "\`$base -m venv\` could not make $env_dir:" "  $(tail -n 1 "$log")" \
         "install Debian's python3-venv (\`make deps\`), then run \`make test\` again."
  fi
fi
if ! "$env_python" -m pip install --disable-pip-version-check -q -r "$requirements" >"$log" 2>&1; then
  fail "pip could not install $requirements into $env_dir from python's package index:" \
       "  $(grep -v '^ *$' "$log" | tail -n 1)" \
       "Once the index can be reached (or PIP_INDEX_URL names a mirror), run:" \
       "  $env_python -m pip install -r $requirements" \
       "or \`make test\` again, which runs it."
fi
lacking=$(missing_in "$env_python" | paste -sd' ')
if [[ -n $lacking ]]; then
  fail "$env_python still lacks $lacking: the Debian packages of tools/debian-packages.txt give them (\`make deps\`)."
fi
echo "$env_python"
