#!/usr/bin/env bash
# Runs the mask suite's tests that need one-second time stamps on such a file system: an
# ext4 image with 128-byte inodes, loop-mounted for the run and removed afterwards. Only
# root may mount it; otherwise the run says why and ends with ctest's skip code.
# Usage: coarse-times.sh WINE_RUN PERF_MASK_EXE
set -euo pipefail
wine_run=$1 exe=$2
skip() { echo "coarse-times: skipped: $*"; exit 77; }
[[ $(id -u) == 0 ]] || skip "mounting a loop file system needs root"
command -v mkfs.ext4 >/dev/null || skip "mkfs.ext4 is missing"
work=$(mktemp -d /tmp/sylvanet-coarse.XXXXXX)
cleanup() { umount "$work/mnt" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

truncate -s 32M "$work/fs.img"
mkfs.ext4 -q -F -I 128 "$work/fs.img" 2>/dev/null || skip "mkfs.ext4 could not make the image"
mkdir "$work/mnt"
mount -o loop "$work/fs.img" "$work/mnt" 2>/dev/null || skip "the loop mount failed (no loop device here?)"
echo "coarse-times: ext4 with 128-byte inodes mounted on $work/mnt"
# Wine shows the Unix root as drive Z:.
export SYLVANET_COARSE_FOLDER="Z:${work//\//\\}\\mnt"
export WINEDEBUG=${WINEDEBUG:--all}
"$wine_run" "$exe" --gtest_filter='CoarseTimes.*' </dev/null
