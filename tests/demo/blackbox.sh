#!/usr/bin/env bash
# Black-box run of SylvanetDemo.exe: starts it, waits for its painted tree, takes a
# screenshot, closes it with WM_CLOSE and expects exit code 0 with no process left.
# Usage: blackbox.sh WINE_RUN DEMO_EXE WINTOOL_EXE SCREENSHOT
set -euo pipefail
wine_run=$1 exe=$2 wintool=$3 shot=$4
fail() { echo "blackbox: FAILED: $*" >&2; exit 1; }

"$wine_run" "$exe" </dev/null >/dev/null 2>&1 &
demo=$!
ready=$("$wine_run" "$wintool" wait-tree SylvanetDemo 120000 </dev/null 2>/dev/null | tr -d '\r' | tail -1)
if [[ $ready != ready ]]; then
  kill "$demo" 2>/dev/null || true
  fail "no painted tree ($ready)"
fi
echo "blackbox: the demo shows its tree"
if [[ -n ${DISPLAY:-} ]] && command -v import >/dev/null; then
  import -display "$DISPLAY" -window root "$shot" && echo "blackbox: screenshot $shot"
fi
# Another application takes the focus; the demo comes back by being switched to, by the other
# window closing, and by a click on its caption: each time the keyboard focus is in the tree.
for how in switch close click; do
  focus=$("$wine_run" "$wintool" focus SylvanetDemo "$how" </dev/null 2>/dev/null | tr -d '\r' | tail -1)
  echo "blackbox: focus ($how) $focus"
  [[ $focus == *" after SysTreeView32" ]] || { "$wine_run" "$wintool" close SylvanetDemo 30000 >/dev/null 2>&1 || true;
                                             fail "the focus did not come back to the tree ($how: $focus)"; }
done
closed=$("$wine_run" "$wintool" close SylvanetDemo 60000 </dev/null 2>/dev/null | tr -d '\r' | tail -1) || true
rc=0
wait "$demo" || rc=$?
[[ $closed == "exit 0" ]] || fail "closing reported '$closed'"
[[ $rc == 0 ]] || fail "the demo's process ended with $rc"
kill -0 "$demo" 2>/dev/null && fail "the demo's process is still running"
echo "blackbox: closed with exit code 0"
