#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given in BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build}"
# Objects are cached by their sources relative to the checkout, so another checkout of the same
# files compiles nothing again.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset default -B "$build" "${launcher[@]}" "$@")
fi
cmake --build "$build" --parallel "$(nproc)"
