#!/usr/bin/env bash
# Run by `make test` before the tests: the python modules the tests need that
# no Debian package provides. `make` installs everything else.
set -euo pipefail
if ! python3 -c "import moto" 2>/dev/null; then
  echo "make test needs the python module moto (Debian has no package of it): python3 -m pip install 'moto[server]'" >&2
  exit 1
fi
