# Sourced by the scripts: one Wine session for a whole run (the build folder's
# prefix, one persistent wineserver, a virtual display when there is none),
# ended with everything it started when the script exits.
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
session_start() {
  wine_env "$1/wineprefix"
  xvfb_start
  trap session_stop EXIT
  # The session's services start here, detached from the output that ctest reads.
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}
session_stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  xvfb_stop
}
