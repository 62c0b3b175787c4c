# Sourced by install-deps.sh and test-python.sh: the python modules of the
# Debian packages in a package list.

# The module a Debian python package provides, where the names differ.
module_of() {
  case "$1" in
    python3-yaml) echo yaml ;;
    python3-dateutil) echo dateutil ;;
    python3-venv) echo ensurepip ;;  # venv itself is in every python; this makes it usable
    *) local m="${1#python3-}"; echo "${m//-/_}" ;;
  esac
}

# The modules of the python3-* packages of list file $1, one a line.
python_modules() {
  local pkg
  while read -r pkg; do
    [[ "$pkg" == python3-* ]] && module_of "$pkg"
  done < "$1"
  return 0
}
