#!/usr/bin/env bash
# One prefix with both configurations of the libraries (this build's and a Debug build of the
# same sources), used three ways: find_package with the components by name (a Debug and a
# Release program, each linking its own configuration), an unknown component refused with a
# message, and pkg-config for a program built by hand. The programs run under Wine.
# Usage: prefix.sh SOURCE_DIR BUILD_DIR WORK_DIR WINE_RUN
set -euo pipefail
source=$1 build=$2 work=$3 wine_run=$4
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "prefix: FAILED: $*" >&2; exit 1; }
cache() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
toolchain=(-G "$(cache CMAKE_GENERATOR)" -DCMAKE_TOOLCHAIN_FILE="$(cache CMAKE_TOOLCHAIN_FILE)")
prefix=$work/prefix

rm -rf "$work"
mkdir -p "$work"
cmake --build "$build" -j"$(nproc)" --target sylvanet framework >"$work/libraries.log" 2>&1 \
  || fail "building the libraries (log: $work/libraries.log)"
cmake --install "$build" --prefix "$prefix" --component Development >"$work/install.log" 2>&1 \
  || fail "installing (log: $work/install.log)"
cmake -S "$source" -B "$work/debug" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Debug -DSYLVANET_BUILD_DEMO=OFF \
      -DSYLVANET_BUILD_TESTS=OFF -DSYLVANET_BUILD_BENCH=OFF >"$work/debug.log" 2>&1 \
  && cmake --build "$work/debug" -j"$(nproc)" >>"$work/debug.log" 2>&1 \
  && cmake --install "$work/debug" --prefix "$prefix" --component Development >>"$work/debug.log" 2>&1 \
  || fail "the Debug libraries (log: $work/debug.log)"
for lib in sylvanet sylvanetd sylvanet_masks sylvanet_masksd framework_base framework_based; do
  [[ -f $prefix/lib/lib$lib.a ]] || fail "the prefix lacks lib$lib.a"
done
echo "prefix: Debug and $(cache CMAKE_BUILD_TYPE) libraries installed side by side"

for config in Debug Release; do
  dir=$work/components-$config
  cmake -S "$here/components" -B "$dir" "${toolchain[@]}" -DCMAKE_BUILD_TYPE=$config -DCMAKE_PREFIX_PATH="$prefix" \
        "-DSYLVANET_COMPONENTS=sylvanet;framework" >"$dir.log" 2>&1 \
    && cmake --build "$dir" >>"$dir.log" 2>&1 \
    || { grep -E 'error|warning|Error' "$dir.log" | head -20 >&2; fail "the $config program (log: $dir.log)"; }
  expected=libsylvanet.a
  [[ $config == Debug ]] && expected=libsylvanetd.a
  # The link line as the generator keeps it (Makefiles: a response file; Ninja: build.ninja).
  grep -rqs "/lib/$expected" "$dir/CMakeFiles/folder_tree.dir" "$dir/build.ninja" || fail "the $config program did not link $expected"
  "$wine_run" "$dir/folder_tree.exe" </dev/null | tr -d '\r' || fail "the $config program reported a failure"
  echo "prefix: the $config program links $expected and runs"
done

if cmake -S "$here/components" -B "$work/unknown" "${toolchain[@]}" -DCMAKE_PREFIX_PATH="$prefix" \
         "-DSYLVANET_COMPONENTS=sylvanet;nosuch" >"$work/unknown.log" 2>&1; then
  fail "an unknown component was accepted"
fi
grep -q "no component nosuch" "$work/unknown.log" || fail "no message names the unknown component (log: $work/unknown.log)"
echo "prefix: an unknown component is refused: $(grep -m1 -o 'Sylvanet has no component.*' "$work/unknown.log")"

# pkg-config, with only our prefix's files and the target's compiler.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
# The toolchain file names the compiler; the cache keeps it in the compiler's own record.
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$build"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1)
# shellcheck disable=SC2046
"$cxx" -std=c++17 -Wall -Werror -o "$work/pc_tree.exe" "$source/tests/consumer/FolderTree.cpp" -static \
       $(pkg-config --cflags --libs sylvanet) >"$work/pkg-config.log" 2>&1 \
  || { head -20 "$work/pkg-config.log" >&2; fail "building with pkg-config's sylvanet"; }
"$wine_run" "$work/pc_tree.exe" </dev/null | tr -d '\r' || fail "the pkg-config program reported a failure"
"$cxx" -std=c++17 -Wall -Werror -mwindows -o "$work/pc_app.exe" "$here/FrameworkApp.cpp" -static \
       $(pkg-config --cflags --libs sylvanet-framework) >>"$work/pkg-config.log" 2>&1 \
  || { head -20 "$work/pkg-config.log" >&2; fail "building with pkg-config's sylvanet-framework"; }
ran=$("$wine_run" "$work/pc_app.exe" </dev/null | tr -d '\r')
[[ $ran == "framework: InitInstance ran" ]] || fail "the framework program printed '$ran'"
echo "prefix: programs built with pkg-config's sylvanet and sylvanet-framework run"

# The headers refuse a Windows older than 7 with a message that says so.
if echo '#include <Sylvanet.h>' | "$cxx" -std=c++17 -D_WIN32_WINNT=0x0600 -fsyntax-only -x c++ - \
     $(pkg-config --cflags sylvanet) >"$work/old-windows.log" 2>&1; then
  fail "the headers accepted _WIN32_WINNT=0x0600"
fi
grep -q "needs Windows 7 or later" "$work/old-windows.log" || fail "no clear message for _WIN32_WINNT=0x0600"
echo "prefix: _WIN32_WINNT=0x0600 stops with: $(grep -m1 -o 'Sylvanet needs Windows 7[^"]*' "$work/old-windows.log")"
