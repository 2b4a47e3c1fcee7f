#!/usr/bin/env bash
# Builds one consumer project with the toolchain of this build and runs its program under Wine.
#   installed:  installs this build's libraries and headers into WORK/prefix, then find_package
#   subproject: add_subdirectory of the source tree, which must build none of our tests, demo
#               or benchmark
# Usage: consumer.sh installed|subproject SOURCE_DIR BUILD_DIR WORK_DIR
set -euo pipefail
kind=$1 source=$2 build=$3 work=$4
fail() { echo "consumer: FAILED: $*" >&2; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

options=(-G "$(cache CMAKE_GENERATOR)" -DCMAKE_TOOLCHAIN_FILE="$(cache CMAKE_TOOLCHAIN_FILE)"
         -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)")
rm -rf "$work"
mkdir -p "$work"
if [[ $kind == installed ]]; then
  cmake --build "$build" -j"$(nproc)" --target sylvanet framework >"$work/libraries.log" 2>&1 \
    || fail "building the libraries (log: $work/libraries.log)"
  cmake --install "$build" --prefix "$work/prefix" --component Development >"$work/install.log" 2>&1 \
    || fail "installing (log: $work/install.log)"
  options+=(-DCMAKE_PREFIX_PATH="$work/prefix")
else
  options+=(-DSYLVANET_SOURCE_DIR="$source")
fi
cmake -S "$source/tests/consumer/$kind" -B "$work/build" "${options[@]}" >"$work/configure.log" 2>&1 \
  || { tail -20 "$work/configure.log" >&2; fail "configuring (log: $work/configure.log)"; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 \
  || { grep -E 'error|Error' "$work/build.log" | head -20 >&2; fail "building (log: $work/build.log)"; }
echo "consumer: built $kind"

if [[ $kind == subproject ]]; then
  for folder in demo tests bench tools; do
    [[ ! -e $work/build/sylvanet/$folder ]] || fail "the subproject build configured our $folder"
  done
  others=$(find "$work/build" -path '*/CMakeFiles' -prune -o \( -name '*.exe' ! -name folder_tree.exe -print \))
  [[ -z $others ]] || fail "the subproject build made other programs: $others"
  echo "consumer: the subproject builds only the libraries"
fi
"$source/tools/wine-run" "$work/build/folder_tree.exe" </dev/null | tr -d '\r' || fail "the program reported a failure"
