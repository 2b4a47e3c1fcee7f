# Sourced by the scripts: the environment every Wine program of ours runs in.
#   wine_env PREFIX   the 32-bit prefix PREFIX (made once by tools/wine-prefix), Wine's debug
#                     output off unless SYLVANET_WINEDEBUG names channels, no Mono or Gecko
wine_env() {
  export WINEPREFIX=$1 WINEARCH=win32
  export WINEDEBUG=${SYLVANET_WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  "$(dirname "${BASH_SOURCE[0]}")/wine-prefix" "$WINEPREFIX"
}
