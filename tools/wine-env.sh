# Sourced by the scripts: the environment every Wine program of ours runs in.
#   wine_env PREFIX   the prefix PREFIX (made once by tools/wine-prefix): 64-bit for an x86_64 build
#                     folder (the one that holds PREFIX), 32-bit otherwise; Wine's debug output off
#                     unless SYLVANET_WINEDEBUG names channels, no Mono or Gecko
wine_env() {
  export WINEPREFIX=$1 WINEARCH
  WINEARCH=$(wine_arch "$1")
  export WINEDEBUG=${SYLVANET_WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix" "$WINEPREFIX" "$WINEARCH"
}
# A prefix that exists keeps its kind; a new one takes its build folder's.
wine_arch() {
  if [[ -f $1/system.reg ]]; then
    grep -qx '#arch=win64' "$1/system.reg" && echo win64 || echo win32
  elif grep -qs 'CMAKE_SYSTEM_PROCESSOR "x86_64"' "$(dirname "$1")"/CMakeFiles/*/CMakeSystem.cmake; then
    echo win64
  else
    echo win32
  fi
}
