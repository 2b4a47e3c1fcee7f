#!/usr/bin/env bash
# The zip that cpack makes: it holds the package files, the headers and libraries, and a
# SylvanetDemo.exe that runs as it is once unzipped (the demo's black-box run on that copy).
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
for file in bin/SylvanetDemo.exe include/Sylvanet.h include/afxwin.h lib/libsylvanet.a \
            lib/cmake/Sylvanet/SylvanetConfig.cmake lib/cmake/Sylvanet/SylvanetConfigVersion.cmake; do
  [[ -f $top/$file ]] || fail "the zip lacks $file"
done
echo "package: $(basename "$zip") holds the demo, the headers, the libraries and the package files"
"$here/../demo/blackbox.sh" "$wine_run" "$top/bin/SylvanetDemo.exe" "$wintool" "$work/unzipped-demo.png"
