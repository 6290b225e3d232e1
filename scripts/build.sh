#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given in BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="${BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
    (cd "$root" && cmake --preset default -B "$build" "$@")
fi
cmake --build "$build" --parallel "$(nproc)"
