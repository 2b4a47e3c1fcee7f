#!/usr/bin/env bash
# Runs the stress suite's locked-folder test on a folder that may not be read: it makes the
# folder with no permissions at all, runs the test without the capabilities that let root
# read anything, then gives the permissions back and removes it.
# Usage: locked.sh WINE_RUN STRESS_EXE
set -euo pipefail
wine_run=$1 exe=$2
work=$(mktemp -d /tmp/sylvanet-locked.XXXXXX)
cleanup() { chmod -R u+rwx "$work" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/locked/inner"
echo text >"$work/open.txt"
echo text >"$work/locked/inside.txt"
chmod 000 "$work/locked"

run=("$wine_run" "$exe")
if [[ $(id -u) == 0 ]]; then
  # Root reads any folder; without these two capabilities the permissions hold for it too.
  command -v setpriv >/dev/null || { echo "locked: setpriv is missing" >&2; exit 1; }
  run=(setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search "${run[@]}")
fi
# Wine shows the Unix root as drive Z:.
export SYLVANET_LOCKED_PARENT="Z:${work//\//\\}"
export WINEDEBUG=${WINEDEBUG:--all}
"${run[@]}" --gtest_filter='StressLockedFolder.*' </dev/null
