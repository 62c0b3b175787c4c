#!/usr/bin/env bash
# Installs the Debian packages listed in a list file (debian-packages.txt
# unless one is named) that are missing.
# A python module is listed by its Debian package name (python3-yaml); it
# counts as present when the python3 in use can import it, wherever it came
# from.
set -euo pipefail
list="${1:-$(dirname "$0")/debian-packages.txt}"
source "$(dirname "$0")/python-modules.sh"

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  if [[ "$pkg" == python3* ]] && command -v python3 >/dev/null; then
    if [[ "$pkg" == python3 ]] || python3 -c "import $(module_of "$pkg")" 2>/dev/null; then continue; fi
  fi
  # Any kubectl on PATH serves the cluster tests; the package only fills in a missing one.
  if [[ "$pkg" == kubernetes-client ]] && command -v kubectl >/dev/null; then continue; fi
  # Likewise any aws or rclone on PATH serves the benchmarks.
  if [[ "$pkg" == awscli ]] && command -v aws >/dev/null; then continue; fi
  if [[ "$pkg" == rclone ]] && command -v rclone >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$list"
[[ ${#missing[@]} -eq 0 ]] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y --no-install-recommends "${missing[@]}" || { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; }
