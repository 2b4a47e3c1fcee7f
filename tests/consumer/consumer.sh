#!/usr/bin/env bash
# Builds one consumer project (Programs.cmake) and runs its programs under Wine.
#   installed:  installs the libraries and headers into WORK/prefix, then find_package
#   subproject: add_subdirectory of the source tree, which must build none of our tests, demo
#               or benchmark
# ARCH is this build's own (native) or x86_64: the 64-bit libraries are built for the project
# here, and its programs run in a 64-bit Wine prefix.
# Usage: consumer.sh installed|subproject native|x86_64 SOURCE_DIR BUILD_DIR WORK_DIR WINTOOL_EXE
set -euo pipefail
kind=$1 arch=$2 source=$3 build=$4 work=$5 wintool=$6
fail() { echo "consumer: FAILED: $*" >&2; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

toolchain=$(cache CMAKE_TOOLCHAIN_FILE)
[[ $arch == native ]] || toolchain=$source/cmake/$arch-w64-mingw32.cmake
options=(-G "$(cache CMAKE_GENERATOR)" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE="$(cache CMAKE_BUILD_TYPE)"
         -DSYLVANET_README="$source/README.md")
rm -rf "$work"
mkdir -p "$work"
if [[ $kind == installed ]]; then
  libraries=$build
  if [[ $arch != native ]]; then
    libraries=$work/libraries
    cmake -S "$source" -B "$libraries" "${options[@]}" -DSYLVANET_BUILD_TESTS=OFF -DSYLVANET_BUILD_DEMO=OFF \
          -DSYLVANET_BUILD_BENCH=OFF >"$work/libraries.log" 2>&1 || fail "configuring the libraries (log: $work/libraries.log)"
  fi
  cmake --build "$libraries" -j"$(nproc)" --target sylvanet framework_app >>"$work/libraries.log" 2>&1 \
    || fail "building the libraries (log: $work/libraries.log)"
  cmake --install "$libraries" --prefix "$work/prefix" --component Development >"$work/install.log" 2>&1 \
    || fail "installing (log: $work/install.log)"
  options+=(-DCMAKE_PREFIX_PATH="$work/prefix")
else
  options+=(-DSYLVANET_SOURCE_DIR="$source")
fi
cmake -S "$source/tests/consumer/$kind" -B "$work/build" "${options[@]}" >"$work/configure.log" 2>&1 \
  || { tail -20 "$work/configure.log" >&2; fail "configuring (log: $work/configure.log)"; }
cmake --build "$work/build" -j"$(nproc)" >"$work/build.log" 2>&1 \
  || { grep -E 'error|Error|warning' "$work/build.log" | head -20 >&2; fail "building (log: $work/build.log)"; }
echo "consumer: built $kind ($arch) with -Wall -Wextra -Werror: folder_tree, readme_app, frame_app"

# A UNICODE build of a user's file stops at Sylvanet.h with the one error that names the cause.
if [[ $kind == installed ]]; then
  cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$work"/build/CMakeFiles/*/CMakeCXXCompiler.cmake)
  echo '#include <Sylvanet.h>' | "$cxx" -std=c++17 -fsyntax-only -DUNICODE -D_UNICODE -I"$work/prefix/include/sylvanet" \
      -I"$work/prefix/include/sylvanet/mfc" -x c++ - >"$work/unicode.log" 2>&1 && fail "a UNICODE build compiled"
  errors=$(grep -c ': error: ' "$work/unicode.log" || true)
  [[ $errors == 1 ]] && grep -q 'ANSI builds' "$work/unicode.log" \
    || { head -5 "$work/unicode.log" >&2; fail "a UNICODE build gave $errors errors, not the one naming the cause"; }
  echo "consumer: a UNICODE build stops with one error naming the cause"
fi

if [[ $kind == subproject ]]; then
  for folder in demo tests bench tools; do
    [[ ! -e $work/build/sylvanet/$folder ]] || fail "the subproject build configured our $folder"
  done
  others=$(find "$work/build" -path '*/CMakeFiles' -prune -o \( -name '*.exe' ! -name folder_tree.exe \
           ! -name readme_app.exe ! -name frame_app.exe -print \))
  [[ -z $others ]] || fail "the subproject build made other programs: $others"
  echo "consumer: the subproject builds only the libraries"
fi
# The x86_64 programs run in a 64-bit prefix of their own (made once, kept beside the work
# folders), whose wineserver goes when the script ends; wintool, 32-bit, runs there too.
if [[ $arch != native ]]; then
  export WINEPREFIX
  WINEPREFIX=$(dirname "$work")/wineprefix-$arch
  "$source/tools/wine-prefix" "$WINEPREFIX" win64 || fail "making the 64-bit Wine prefix"
  trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true' EXIT
fi

wine_run=$source/tools/wine-run
"$wine_run" "$work/build/folder_tree.exe" </dev/null | tr -d '\r' || fail "folder_tree reported a failure"

# A windowed program: its window with a tree shows, and WM_CLOSE ends it with exit code 0.
run_windowed() {
  local program=$1 title=$2 pid ready closed rc=0
  "$wine_run" "$work/build/$program.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  ready=$("$wine_run" "$wintool" wait-tree "$title" 120000 </dev/null 2>/dev/null | tr -d '\r' | tail -1)
  if [[ $ready != ready ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    fail "$program: no window '$title' with a tree ($ready)"
  fi
  closed=$("$wine_run" "$wintool" close "$title" 30000 </dev/null 2>/dev/null | tr -d '\r' | tail -1)
  wait "$pid" || rc=$?
  [[ $closed == "exit 0" && $rc == 0 ]] || fail "$program: closing reported '$closed', the process ended with $rc"
  echo "consumer: $program showed its window '$title' with the tree and closed with exit code 0"
}
run_windowed readme_app "My folders"
run_windowed frame_app "Sylvanet frame application"
