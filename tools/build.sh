# Sourced by the scripts: the one way they configure and build, from a preset of
# CMakePresets.json, with the logs beside the build folder.
#   build_preset PRESET FOLDER TARGET...   configures FOLDER with PRESET and builds the targets;
#                                          on failure prints the errors and returns 1
build_preset() {
  local preset=$1 folder=$2 source
  shift 2
  source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  echo "build: configuring $folder ($preset)"
  cmake -S "$source" --preset "$preset" -B "$folder" >"$folder.configure.log" 2>&1 \
    || { tail -30 "$folder.configure.log" >&2; echo "build: configuring failed (log: $folder.configure.log)" >&2; return 1; }
  echo "build: building $*"
  cmake --build "$folder" -j"$(nproc)" --target "$@" >"$folder.build.log" 2>&1 \
    || { grep -E 'error|Error' "$folder.build.log" | head -30 >&2; echo "build: building failed (log: $folder.build.log)" >&2; return 1; }
}
