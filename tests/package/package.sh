#!/usr/bin/env bash
# The zip that cpack makes: it holds the package files, the headers (all under include/sylvanet),
# the libraries, the licence and the README, and a stripped SylvanetDemo.exe that runs as it is
# once unzipped (the demo's black-box run on that copy).
# Usage: package.sh BUILD_DIR WORK_DIR WINE_RUN WINTOOL_EXE
set -euo pipefail
build=$1 work=$2 wine_run=$3 wintool=$4
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "package: FAILED: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/unzipped"
(cd "$build" && cpack -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack (log: $work/cpack.log)"
zip=$(ls "$work"/Sylvanet-*.zip 2>/dev/null | head -1)
[[ -n $zip ]] || fail "cpack made no zip"
unzip -q "$zip" -d "$work/unzipped"
top=$(ls -d "$work"/unzipped/Sylvanet-*)
for file in bin/SylvanetDemo.exe include/sylvanet/Sylvanet.h include/sylvanet/mfc/afxwin.h \
            include/sylvanet/mfc/afxres.rc lib/libsylvanet.a lib/cmake/Sylvanet/SylvanetConfig.cmake \
            lib/cmake/Sylvanet/SylvanetConfigVersion.cmake lib/pkgconfig/sylvanet.pc \
            lib/pkgconfig/sylvanet-framework.pc share/doc/sylvanet/LICENSE share/doc/sylvanet/README.md \
            share/doc/sylvanet/CHANGELOG.md; do
  [[ -f $top/$file ]] || fail "the zip lacks $file"
done
# A shared prefix keeps the system's and other libraries' headers at the top of include/.
others=$(ls -A "$top/include" | grep -vx sylvanet || true)
[[ -z $others ]] || fail "the zip has headers of ours at the top of include/: $others"
objdump=$(sed -n 's/^CMAKE_OBJDUMP:[A-Z]*=//p' "$build/CMakeCache.txt")
! "$objdump" -h "$top/bin/SylvanetDemo.exe" | grep -q '\.debug_' || fail "the zip's demo is not stripped"
echo "package: $(basename "$zip") holds the stripped demo ($(stat -c %s "$top/bin/SylvanetDemo.exe") bytes)," \
     "the headers under include/sylvanet, the libraries, the package files, the licence and the README"
"$here/../demo/blackbox.sh" "$wine_run" "$top/bin/SylvanetDemo.exe" "$wintool" "$work/unzipped-demo.png"
